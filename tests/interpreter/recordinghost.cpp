#include "interpreter/recordinghost.h"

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
    if (answers.empty()) return kAnswerButton1;
    int a = answers.front();
    answers.pop_front();
    return static_cast<TVtlAnswer>(a);
}

void TRecordingHost::ShowTimedStatusMessage(const std::string& text, TVtlAlignment, int ms)
{
    Record(Line("status " + std::to_string(ms), text));
}

int TRecordingHost::ShowUserDialog(TUserDialog& dialog)
{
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
        const std::size_t index = std::stoul(fields[i].substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : fields[i].substr(eq + 1);
        TUserPart& p = dialog.parts.at(index);
        switch (p.kind) {
        case TUserPartKind::RadioButton:
        case TUserPartKind::CheckBox: p.number = std::stoi(value); break;
        case TUserPartKind::ListBox:
            p.selected.clear();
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
