#include "trayicons/model/exit_rule.h"

#include "trayicons/model/tray_icon_state.h"

std::string HiddenIconExitQuestion(const TrayIconStateTable& table) {
    const TrayIconState* hidden = table.ExitQuestionRecord();
    if (!hidden) return std::string();
    // One question, about the first such icon, however many there are.
    return hidden->path + " 进程的图标被隐藏!!\r\n\r\n是否仍然坚持退出操作？";
}

std::string FailedSaveExitQuestion(const std::string& path) {
    return "无法保存状态文件 " + path + "，本次的图标记录（包括被隐藏的图标）将会丢失。\r\n\r\n是否仍然退出？";
}
