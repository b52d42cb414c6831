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
    record_(TRecordingHost::Line("CopyFiles", Describe(list, destDir, buttonStyle, startAtOnce, opt)));
}

void TRecordedFileOps::MoveFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                                 const TFileOpOpt& opt)
{
    record_(TRecordingHost::Line("MoveFiles", Describe(list, destDir, buttonStyle, false, opt)));
}

void TRecordedFileOps::DeleteFiles(const std::vector<std::string>& list, int buttonStyle, const TFileOpOpt& opt)
{
    record_(TRecordingHost::Line("DeleteFiles", Describe(list, "", buttonStyle, false, opt)));
}

void TRecordedFileOps::ChangeAttrDate(const std::vector<std::string>& list, int buttonStyle, bool startAtOnce,
                                      const TFileOpOpt& opt)
{
    record_(TRecordingHost::Line("ChangeAttrDate", Describe(list, "", buttonStyle, startAtOnce, opt)));
}
