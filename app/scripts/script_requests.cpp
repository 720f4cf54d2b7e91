#include "app/scripts/script_requests.h"

#include "trayicons/model/wide_tooltip.h"

namespace {

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Letter case ignored as the file system ignores it.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// A tab or line break inside a field would break the line apart.
std::wstring OneLine(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
    }
    return text;
}

// The asker must be a window made to take answers, in another process.
bool IsAsker(HWND sender) {
    if (!IsWindow(sender)) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(sender, &process);
    if (process == GetCurrentProcessId()) return false;
    wchar_t name[64] = {};
    return GetClassNameW(sender, name, 64) > 0 && std::wstring(name) == ScriptAnswerWindowClass;
}

}  // namespace

ScriptRequests::ScriptRequests(IconManager& manager, HWND window)
    : manager_(manager), table_(manager.Table()), window_(window) {}

bool ScriptRequests::Take(HWND sender, const COPYDATASTRUCT& data) {
    // A flood of requests waits no longer than a script would: the rest are refused.
    constexpr size_t MostWaiting = 32;
    if (requests_.size() >= MostWaiting) return false;
    if (!IsScriptRequestKind(data.dwData) || data.cbData > MaxScriptRequestBytes ||
        (data.cbData > 0 && !data.lpData) || !IsAsker(sender))
        return false;
    Request request;
    request.asker = sender;
    request.kind = data.dwData;
    // The data is the sender's only while the message lasts.
    request.program = FromUtf8(std::string(static_cast<const char*>(data.lpData), data.cbData));
    if (request.kind != ULONG_PTR(ScriptRequestKind::List) && request.program.empty()) return false;
    requests_.push_back(std::move(request));
    // A program started just before the script is listed by the look after.
    manager_.Refresh();
    // No look ends while the shell hangs: answered now. The asker takes the
    // answer while it waits for this message to return.
    if (manager_.ShellNotAnswering()) ShellNotAnswering();
    return true;
}

void ScriptRequests::LookFinished() {
    for (Request& request : requests_) request.looked = true;
    Advance();
}

void ScriptRequests::ToggleEnded(bool accepted, bool notAnswering) {
    if (!toggling_) {
        Advance();   // the user's hide or show: one that waited for it may go now
        return;
    }
    toggling_ = false;
    if (!accepted) {
        const size_t index = table_.IndexOfId(requests_.front().current);
        Answer(notAnswering ? ScriptOutcome::ShellNotAnswering : ScriptOutcome::ShellRefused,
               Utf8(index < table_.Count() ? PathOf(index) : requests_.front().program));
    }
    Advance();
}

void ScriptRequests::Advance() {
    while (!requests_.empty() && !toggling_) {
        Request& request = requests_.front();
        if (!request.looked) return;
        if (!IsWindow(request.asker)) {   // the script gave up: nothing to finish for it
            requests_.pop_front();
            continue;
        }
        if (request.kind == ULONG_PTR(ScriptRequestKind::List)) {
            Answer(ScriptOutcome::Done, ListText());
            continue;
        }
        if (!request.matched) {
            request.records = RecordsOf(request.program);
            request.matched = true;
            if (request.records.empty()) {
                Answer(ScriptOutcome::NoIcon, std::string());
                continue;
            }
        }
        // The next of its records not yet as asked; none left: done.
        const bool hide = request.kind == ULONG_PTR(ScriptRequestKind::Hide);
        size_t index = table_.Count();
        while (!request.records.empty()) {
            index = table_.IndexOfId(request.records.front());
            if (index < table_.Count() && (table_[index].bShow != 0) == hide) break;
            request.records.erase(request.records.begin());
            index = table_.Count();
        }
        if (index >= table_.Count()) {
            Answer(ScriptOutcome::Done, std::string());
            continue;
        }
        const uint32_t id = request.records.front();
        switch (manager_.Toggle(id)) {
            case IconManager::ToggleStart::Started:
                request.current = id;
                toggling_ = true;
                return;
            case IconManager::ToggleStart::Busy:
                return;   // the user's hide or show first; ToggleEnded comes back here
            case IconManager::ToggleStart::Gone:
                request.records.erase(request.records.begin());
                continue;
            case IconManager::ToggleStart::Refused:
                Answer(ScriptOutcome::ProgramRefused, Utf8(PathOf(index)));
                continue;
            case IconManager::ToggleStart::AskToForget:
                Answer(ScriptOutcome::OwnerNotRunning, Utf8(PathOf(index)));
                continue;
            case IconManager::ToggleStart::NotAnswering:
                Answer(ScriptOutcome::ShellNotAnswering, Utf8(PathOf(index)));
                continue;
            case IconManager::ToggleStart::AskToRemoveRule:
                Answer(ScriptOutcome::RuleKeepsHidden, Utf8(PathOf(index)));
                continue;
        }
    }
}

std::vector<uint32_t> ScriptRequests::RecordsOf(const std::wstring& program) const {
    // A name with a folder in it is a full path; else only file names count.
    const bool fullPath = program.find_first_of(L"\\/") != std::wstring::npos;
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < table_.Count(); ++i) {
        const std::wstring path = PathOf(i);
        if (SameName(fullPath ? path : FileNameOf(path), program)) ids.push_back(table_.RunState(i).id);
    }
    return ids;
}

std::wstring ScriptRequests::PathOf(size_t index) const {
    const std::u16string& wide = table_.RunState(index).widePath;
    if (!wide.empty()) return std::wstring(wide.begin(), wide.end());
    const std::string& ansi = table_[index].path;
    const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::wstring path(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), &path[0], size);
    return path;
}

std::string ScriptRequests::ListText() const {
    std::wstring text;
    for (size_t i = 0; i < table_.Count(); ++i) {
        const std::u16string tip = WideTooltip(table_[i], table_.RunState(i));
        text += table_[i].bShow != 0 ? L"shown\t" : L"hidden\t";
        text += OneLine(PathOf(i)) + L"\t" + OneLine(std::wstring(tip.begin(), tip.end())) + L"\r\n";
    }
    return Utf8(text);
}

void ScriptRequests::Answer(ScriptOutcome outcome, const std::string& text) {
    const HWND asker = requests_.front().asker;
    requests_.pop_front();
    std::string payload(4, '\0');
    const uint32_t code = uint32_t(outcome);
    for (int i = 0; i < 4; ++i) payload[size_t(i)] = char((code >> (8 * i)) & 0xFF);
    payload += text.substr(0, MaxScriptAnswerBytes - 4);
    COPYDATASTRUCT data = {};
    data.dwData = ScriptAnswerKind;
    data.cbData = DWORD(payload.size());
    data.lpData = &payload[0];
    DWORD_PTR ignored = 0;
    // An asker that hangs is not waited for long: it gets no second chance.
    SendMessageTimeoutW(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&data),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}
