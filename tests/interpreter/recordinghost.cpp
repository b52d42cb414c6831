/*
 * Test host that records every message, dialog, menu and prompt shown to it as one text line in
 * lines, also passing it to echo when set, and answers from queues the test fills beforehand. Each
 * method formats its line with Line, keeps the request where a list exists, then pops the front of
 * its own answer queue. An empty queue gives a fixed default such as the first button, cancel, 0,
 * -1 or false. The splash calls share one splash state: ShowSplash opens it, and the others act
 * only while it is open. TRecordedFileOps records file operations through record_ in the same line
 * format.
 */
#include "interpreter/recordinghost.h"

#include <algorithm>

// Each CRLF pair becomes the two characters backslash and n, so a record stays on one line, while
// a lone CR or LF is kept. For example, caption "A" with text "x\r\ny" gives "[A] x\\ny".
std::string TRecordingHost::Line(const std::string& caption, const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            shown += "\\n";
            ++i;
        } else {
            shown += text[i];
        }
    }
    return "[" + caption + "] " + shown;
}

void TRecordingHost::Record(const std::string& line)
{
    lines.push_back(line);
    if (echo) echo(line);
}

// A negative stopAfterPolls turns stopping off. Otherwise every poll counts, and the poll whose
// count reaches the limit answers true and then turns stopping off again. With polls at 0 and a
// limit of 3, the first two calls answer false, the third true and later ones false.
bool TRecordingHost::ReadStopRequest()
{
    if (stopAfterPolls < 0) return false;
    if (++polls < stopAfterPolls) return false;
    stopAfterPolls = -1;
    return true;
}

TVtlAnswer TRecordingHost::ShowMessageBox(const TVtlMessageBox& box)
{
    boxes.push_back(box);
    Record(Line(box.caption, box.text));
    // With nothing queued, the first button is the answer.
    if (answers.empty()) return kAnswerButton1;
    int a = answers.front();
    answers.pop_front();
    return static_cast<TVtlAnswer>(a);
}

void TRecordingHost::ShowTimedStatusMessage(const std::string& text, TVtlAlignment, int ms)
{
    Record(Line("status " + std::to_string(ms), text));
}

// Each queued answer reads "result;index=value;...". For example, "1;0=abc;2=1+3" returns 1, sets
// part 0's text to abc, and, if part 2 is a list box, selects 1 and 3.
int TRecordingHost::ShowUserDialog(TUserDialog& dialog)
{
    // The copy is stored before the answer changes the parts, so userDialogs holds the dialog as
    // it was shown.
    userDialogs.push_back(dialog);
    Record(Line("#DLG", dialog.caption));
    if (dialogAnswers.empty()) return kUserDialogCancel;
    const std::string answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
        const std::size_t at = answer.find(';', from);
        fields.push_back(answer.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t eq = fields[i].find('=');
        // A non-numeric index makes stoul throw, and an index past the parts makes at throw.
        const std::size_t index = std::stoul(fields[i].substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : fields[i].substr(eq + 1);
        TUserPart& p = dialog.parts.at(index);
        switch (p.kind) {
        case TUserPartKind::RadioButton:
        case TUserPartKind::CheckBox: p.number = std::stoi(value); break;
        case TUserPartKind::ListBox:
            p.selected.clear();
            // An empty value leaves the list box with nothing selected.
            for (std::size_t from = 0; from < value.size();) {
                const std::size_t plus = value.find('+', from);
                p.selected.push_back(std::stoi(value.substr(from, plus == std::string::npos ? plus : plus - from)));
                from = plus == std::string::npos ? value.size() : plus + 1;
            }
            break;
        default: p.text = value; break;
        }
    }
    return std::stoi(fields[0]);
}

std::string TRecordingHost::NextAnswer(std::deque<std::string>& answers)
{
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

// The answer reads "pattern" or "pattern\tflag", and dirsToo is set only when the text after the
// tab is exactly "1". An empty answer, or an empty pattern before the tab, answers false.
bool TRecordingHost::AskMarkPattern(const std::string& prompt, const std::string& history, std::string& pattern,
                                    bool& dirsToo)
{
    Record(Line("正規表現の入力", prompt + " / " + history));
    const std::string a = NextAnswer(patternAnswers);
    if (a.empty()) return false;
    const std::size_t tab = a.find('\t');
    pattern = a.substr(0, tab);
    dirsToo = tab != std::string::npos && a.substr(tab + 1) == "1";
    return !pattern.empty();
}

bool TRecordingHost::EditSortSet(TSortSet& set)
{
    Record(Line("ソートキーの設定", SortSetText(set)));
    // EditSortSet and EditViewItems pop the same settingAnswers queue, so answers must be queued
    // in call order.
    const std::string a = NextAnswer(settingAnswers);
    if (a.empty()) return false;
    set = ParseSortSet(a);
    return true;
}

bool TRecordingHost::EditViewItems(TViewItems& items)
{
    Record(Line("表示要素の設定", ViewItemsText(items)));
    const std::string a = NextAnswer(settingAnswers);
    if (a.empty()) return false;
    items = ParseViewItems(a);
    return true;
}
namespace {

std::string Joined(const std::vector<std::string>& items)
{
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : "|") + i;
    return s;
}

// A nullopt entry is consumed and means cancel. An empty queue also answers false and consumes
// nothing. Text changes only when an answer is taken.
bool Answer(std::deque<std::optional<std::string>>& answers, std::string& text)
{
    if (answers.empty() || !answers.front()) {
        if (!answers.empty()) answers.pop_front();
        return false;
    }
    text = *answers.front();
    answers.pop_front();
    return true;
}

}  // namespace

int TRecordingHost::ShowMenu(const TVtlMenu& menu)
{
    menus.push_back(menu);
    Record(Line("menu " + menu.title, Joined(menu.items)));
    if (menuAnswers.empty()) return 0;
    int a = menuAnswers.front();
    menuAnswers.pop_front();
    return a;
}

void TRecordingHost::ShowTextViewer(const std::string& caption, const std::string& text, int w, int h)
{
    Record(Line("viewer " + caption + " " + std::to_string(w) + "x" + std::to_string(h), text));
}

bool TRecordingHost::InputText(const TVtlTextInput& input, std::string& text)
{
    inputs.push_back(input);
    // The recorded line shows the prompt and the text as passed in, before the answer replaces it.
    Record(Line("input " + input.caption, input.prompt + "|" + text));
    return Answer(inputAnswers, text);
}

bool TRecordingHost::InputDirectory(const std::string& label, bool directoriesOnly, std::string& text)
{
    Record(Line(directoriesOnly ? "dir" : "dir+files", label + "|" + text));
    return Answer(dirAnswers, text);
}

bool TRecordingHost::SelectDirectory(std::string& dir)
{
    Record(Line("select", dir));
    return Answer(selectAnswers, dir);
}

int TRecordingHost::ShowSplash(const TVtlSplash& s)
{
    splashes.push_back(s);
    Record(Line("splash " + s.caption, s.text));
    // A second ShowSplash while one is open is still recorded but returns -1 and leaves the open
    // splash unchanged. Negative text coordinates are raised to 0.
    if (splash.open) return -1;
    splash = TFakeSplash{true, -1, s.text, std::max(0, s.textLeft), std::max(0, s.textTop), s.buttons};
    return 0;
}

int TRecordingHost::CloseSplash()
{
    if (!splash.open) return -1;
    splash = TFakeSplash{};
    return 0;
}

bool TRecordingHost::SplashMessage(std::string& text, int& left, int& top)
{
    if (!splash.open) return false;
    text = splash.text;
    left = splash.left;
    top = splash.top;
    return true;
}

void TRecordingHost::SetSplashMessage(const std::string& text, int left, int top)
{
    if (!splash.open) return;
    splash.text = text;
    splash.left = std::max(0, left);
    splash.top = std::max(0, top);
}

// Returns -1 when no splash is open, -2 outside buttons 1 to 5, and -3 beyond the buttons given.
// With two buttons, button 3 gives -3.
int TRecordingHost::SplashButtonText(int button, std::string& text)
{
    if (!splash.open) return -1;
    if (button < 1 || button > 5) return -2;
    if (button > static_cast<int>(splash.buttons.size())) return -3;
    text = splash.buttons[static_cast<std::size_t>(button - 1)];
    return 0;
}

int TRecordingHost::SetSplashButtonText(int button, const std::string& text)
{
    std::string old;
    int r = SplashButtonText(button, old);
    // Replaces the text only when the same checks as SplashButtonText pass.
    if (r == 0) splash.buttons[static_cast<std::size_t>(button - 1)] = text;
    return r;
}

bool TRecordingHost::InputFolder(const std::string& title, const std::string& initial, std::string& folder)
{
    Record(Line("folder " + title, initial));
    return Answer(folderAnswers, folder);
}

bool TRecordingHost::InputFont(TVtlFont& font)
{
    Record(Line("font", font.name + " " + std::to_string(font.size)));
    // Follows the same queue rules as Answer, with fonts in place of text.
    if (fontAnswers.empty() || !fontAnswers.front()) {
        if (!fontAnswers.empty()) fontAnswers.pop_front();
        return false;
    }
    font = *fontAnswers.front();
    fontAnswers.pop_front();
    return true;
}

bool TRecordingHost::AskNetworkPassword(const std::string& path)
{
    Record(Line("password", path));
    if (passwordAnswers.empty()) return false;
    bool ok = passwordAnswers.front();
    passwordAnswers.pop_front();
    return ok;
}

int TRecordingHost::ShowPopupMenu(const std::string& lines, int x, int y, bool autoHotKeys)
{
    Record(Line("popup " + std::to_string(x) + "," + std::to_string(y) + (autoHotKeys ? " auto" : ""), lines));
    if (popupAnswers.empty()) return -1;
    int a = popupAnswers.front();
    popupAnswers.pop_front();
    return a;
}

// The list joined by "|", an optional destination and the flags make up the text. For example,
// {a,b} to d with buttons 1 and start true gives "a|b > d start=1 buttons=1". The filter options
// are appended only when any is set.
std::string TRecordedFileOps::Describe(const std::vector<std::string>& list, const std::string& destDir,
                                       int buttonStyle, bool startAtOnce, const TFileOpOpt& opt)
{
    std::string s;
    for (std::size_t i = 0; i < list.size(); ++i) s += (i ? "|" : "") + list[i];
    if (!destDir.empty()) s += " > " + destDir;
    s += " start=" + std::to_string(startAtOnce) + " buttons=" + std::to_string(buttonStyle);
    if (!opt.ExcludePattern.empty() || !opt.IncludePattern.empty() || opt.MatchFlag || opt.UseRegExp)
        s += " exclude=" + opt.ExcludePattern + " include=" + opt.IncludePattern +
             " match=" + std::to_string(opt.MatchFlag) + " regexp=" + std::to_string(opt.UseRegExp);
    return s;
}

void TRecordedFileOps::CopyFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                                 bool startAtOnce, const TFileOpOpt& opt)
{
    // lastOpt keeps only the options of the latest file operation.
    lastOpt = opt;
    record_(TRecordingHost::Line("CopyFiles", Describe(list, destDir, buttonStyle, startAtOnce, opt)));
}

void TRecordedFileOps::MoveFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                                 const TFileOpOpt& opt)
{
    lastOpt = opt;
    // A move always records start=0, since it passes false.
    record_(TRecordingHost::Line("MoveFiles", Describe(list, destDir, buttonStyle, false, opt)));
}

void TRecordedFileOps::DeleteFiles(const std::vector<std::string>& list, int buttonStyle, const TFileOpOpt& opt)
{
    lastOpt = opt;
    record_(TRecordingHost::Line("DeleteFiles", Describe(list, "", buttonStyle, false, opt)));
}

void TRecordedFileOps::ChangeAttrDate(const std::vector<std::string>& list, int buttonStyle, bool startAtOnce,
                                      const TFileOpOpt& opt)
{
    lastOpt = opt;
    record_(TRecordingHost::Line("ChangeAttrDate", Describe(list, "", buttonStyle, startAtOnce, opt)));
}
