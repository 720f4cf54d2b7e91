#include "app/window/state_file_notices.h"

#include "platform/ansi_text.h"
#include "platform/ui_text.h"
#include "resources/resource.h"

namespace {

// A system text (ANSI) as a clause inside our sentence: without its closing stop.
std::wstring Clause(const std::string& reason) {
    std::wstring text = ui::Widen(reason);
    while (!text.empty() && (text.back() == L'\u3002' || text.back() == L'.')) text.pop_back();   // 。 and .
    return text;
}

// Why the file could not be used, in a few words, for causes the system
// gives no text of its own.
std::wstring CauseText(const StateFileLoad& load) {
    if (!load.reason.empty()) return Clause(load.reason);
    switch (load.cause) {
        case StateFileLoad::Cause::Locked: return ui::Text(IDS_CAUSE_LOCKED);
        case StateFileLoad::Cause::NotOpened: return ui::Text(IDS_CAUSE_NOT_OPENED);
        case StateFileLoad::Cause::ConversionFailed: return ui::Text(IDS_CAUSE_CONVERSION_FAILED);
        case StateFileLoad::Cause::NoRecordList: return ui::Text(IDS_CAUSE_NO_RECORD_LIST);
        case StateFileLoad::Cause::Repaired: return ui::Text(IDS_CAUSE_REPAIRED);
        case StateFileLoad::Cause::ConversionLoss: return ui::Text(IDS_CAUSE_CONVERSION_LOSS);
        case StateFileLoad::Cause::EncodingDoubt: return ui::Text(IDS_CAUSE_ENCODING_DOUBT);
        case StateFileLoad::Cause::None: break;
    }
    return std::wstring();
}

// The file's name without its folder: the kept files lie beside it, and the
// About box shows the whole path.
std::wstring FileName(const std::string& path) {
    const size_t slash = LastPathSeparator(path);
    return ui::Widen(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::wstring LoadNotice(const StateFileLoad& load, const std::string& path) {
    const std::wstring file = FileName(path);
    if (load.outcome == StateFileLoad::Outcome::Held) return ui::Format(IDS_LOAD_HELD, {file});
    if (load.outcome == StateFileLoad::Outcome::Unreadable) {
        if (load.keptAside.empty()) return ui::Format(IDS_LOAD_UNREADABLE_KEPT, {file, CauseText(load)});
        return ui::Format(IDS_LOAD_UNREADABLE_SET_ASIDE, {file, CauseText(load), FileName(load.keptAside)});
    }
    if (load.NotClean()) {
        if (load.keptAside.empty()) return ui::Format(IDS_LOAD_DOUBT_KEPT, {file, CauseText(load)});
        return ui::Format(IDS_LOAD_DOUBT_SET_ASIDE, {file, CauseText(load), FileName(load.keptAside)});
    }
    return std::wstring();
}

std::wstring SaveNotice(const StateFileSave& save, const std::string& path) {
    if (!save.writtenBeside.empty())
        return ui::Format(IDS_SAVE_WRITTEN_BESIDE, {FileName(path), FileName(save.writtenBeside)});
    if (!save.written) {
        const std::wstring reason = save.reason.empty() ? ui::Text(IDS_SAVE_REASON_UNKNOWN) : Clause(save.reason);
        return ui::Format(IDS_SAVE_FAILED, {FileName(path), reason});
    }
    if (!save.keptAside.empty()) return ui::Format(IDS_SAVE_SET_ASIDE, {FileName(path), FileName(save.keptAside)});
    return std::wstring();
}
