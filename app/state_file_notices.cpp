#include "app/state_file_notices.h"

#include "platform/ansi_text.h"


namespace {

// A system text as a clause inside our sentence: without its closing stop.
std::string Clause(std::string text) {
    for (const char* stop : {"\xA1\xA3", "."}) {   // 。 in code page 936, and .
        const size_t length = std::char_traits<char>::length(stop);
        while (text.size() >= length && text.compare(text.size() - length, length, stop) == 0)
            text.resize(text.size() - length);
    }
    return text;
}

// Why the file could not be used, in a few words, for causes the system
// gives no text of its own.
std::string CauseText(const StateFileLoad& load) {
    if (!load.reason.empty()) return Clause(load.reason);
    switch (load.cause) {
        case StateFileLoad::Cause::Locked: return "文件被其他程序占用";
        case StateFileLoad::Cause::NotOpened: return "无法打开";
        case StateFileLoad::Cause::ConversionFailed: return "无法转换它的编码";
        case StateFileLoad::Cause::NoRecordList: return "其中没有图标记录";
        case StateFileLoad::Cause::Repaired: return "文件不完整或有错误，已修复后读取";
        case StateFileLoad::Cause::ConversionLoss: return "有些字符无法转换";
        case StateFileLoad::Cause::EncodingDoubt: return "文件的编码与它的声明不符";
        case StateFileLoad::Cause::None: break;
    }
    return std::string();
}

// The file's name without its folder: the kept files lie beside it, and the
// About box shows the whole path.
std::string FileName(const std::string& path) {
    const size_t slash = LastPathSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string LoadNotice(const StateFileLoad& load, const std::string& path) {
    const std::string file = "状态文件 " + FileName(path);
    if (load.outcome == StateFileLoad::Outcome::Held) return file + " 正被其他程序使用，等它空闲时再读取。";
    if (load.outcome == StateFileLoad::Outcome::Unreadable) {
        if (load.keptAside.empty())
            return file + " 无法读取（" + CauseText(load) + "），在能把它移开保存之前不会覆盖它。";
        return file + " 无法读取（" + CauseText(load) + "），已原样保留为同一文件夹中的 " + FileName(load.keptAside) + "，列表从空白开始。";
    }
    if (load.NotClean()) {
        if (load.keptAside.empty())
            return file + " 读取时有问题（" + CauseText(load) + "），在能保留原文件之前不会覆盖它。";
        return file + " 读取时有问题（" + CauseText(load) + "），原文件已保留为同一文件夹中的 " + FileName(load.keptAside) + "。";
    }
    return std::string();
}

std::string SaveNotice(const StateFileSave& save, const std::string& path) {
    if (!save.writtenBeside.empty())
        return "状态文件 " + FileName(path) + " 仍被其他程序使用，没有覆盖它；本次的图标记录已写入同一文件夹中的 " +
               FileName(save.writtenBeside) + "。";
    if (!save.written) {
        return "无法写入状态文件 " + FileName(path) + "（" +
               (save.reason.empty() ? std::string("原因不明") : Clause(save.reason)) + "），每次刷新时都会再试。";
    }
    if (!save.keptAside.empty())
        return "状态文件 " + FileName(path) + " 原来的内容已保留为同一文件夹中的 " + FileName(save.keptAside) + "。";
    return std::string();
}
