#include "trayicons/model/exit_rule.h"

#include "trayicons/model/tray_icon_state.h"

std::string HiddenIconExitQuestion(const TrayIconStateTable& table) {
    const TrayIconState* hidden = table.ExitQuestionRecord();
    if (!hidden) return std::string();
    // One question, about the first such icon, however many there are.
    return hidden->path + " 进程的图标被隐藏!!\r\n\r\n是否仍然坚持退出操作？";
}

std::string FailedSaveExitQuestion(const std::string& path) {
    return "无法保存状态文件 " + path + "。下次启动时读到的是上次保存的记录：此后显示的图标会再次被隐藏，"
           "此后隐藏的图标不会被记住。\r\n\r\n是否仍然退出？";
}
