// Renaming in a real folder: new names that would leave the folder are
// refused, case-only changes work, Japanese names whose trail bytes are
// 0x5C stay one name, collisions and failures report their messages, and
// the regular-expression renaming of a list skips existing targets and
// stops at the first failure.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogs/renamefixture.h"
#include "dialogs/renaming.h"
#include "platform/awkstr.h"
#include "support/testsupport.h"

TEST(Renaming, NewNamesThatLeaveTheFolderAreRefused)
{
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"a.txt", false},
        {"表ソ能.txt", false},  // trail bytes 0x5C
        {"..a", false},
        {"a..", false},
        {"sub\\a.txt", true},
        {"表\\a", true},  // a real backslash after the character
        {"a/b", true},
        {"..", true},
        {".", true},
        {"..\\a", true},
        {"C:a", true},
        {"a:stream", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusedNewName(c.name), c.refused ? kRefusedNameText : "");
    }
}

TEST(Renaming, OneRenameInARealFolder)
{
    TTempDir dir;
    const std::string d = dir.Path() + "\\";
    for (const char* n : {"abc.txt", "表.txt", "b.txt"}) WriteBytes(dir.File(n), n);
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    TSystemRenameFs fs;

    struct Case {
        const char *from, *to, *message;
    };
    const Case cases[] = {
        {"abc.txt", "ABC.txt", ""},  // case only
        {"表.txt", "ソ能.txt", ""},
        {"b.txt", "ABC.txt", "同じ名前がすでに存在します"},
        {"b.txt", "sub\\b.txt", kRefusedNameText},
        {"b.txt", "..\\b.txt", kRefusedNameText},
        {"gone.txt", "x.txt", "ファイルが存在しません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(RenameOne(fs, d, c.from, c.to), c.message);
    }
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"ABC.txt", "b.txt", "sub", "ソ能.txt"}));
    EXPECT_EQ(ReadBytes(dir.File("ソ能.txt")), "表.txt");
    EXPECT_EQ(ReadBytes(dir.File("b.txt")), "b.txt");
}

TEST(Renaming, ErrorTextsByCode)
{
    EXPECT_EQ(RenameErrorText(ERROR_PATH_NOT_FOUND), "ファイルが存在しません");
    EXPECT_EQ(RenameErrorText(ERROR_WRITE_PROTECT), "ライトプロテクトされています");
    EXPECT_EQ(RenameErrorText(ERROR_NOT_READY), "ドライブの準備ができていません");
    EXPECT_EQ(RenameErrorText(ERROR_INVALID_NAME), "不正な名前です");
    EXPECT_EQ(RenameErrorText(ERROR_FILE_EXISTS), "同じ名前がすでに存在します");
    EXPECT_EQ(RenameErrorText(5), "Error(code=5)");
}

TEST(Renaming, RegularExpressionNewNames)
{
    TAWKStr m;
    struct Case {
        const char *pattern, *name, *replacement, *result;
    };
    const Case cases[] = {
        {"\\.txt$", "a.txt", ".bak", "a.bak"},
        {"\\.txt$", "a.txt.doc", ".bak", "a.txt.doc"},
        {"a", "aaa", "X", "Xaa"},  // only the first match
        {".+", "表ソ.txt", "", ""},
        {"ソ", "表ソ.txt", "\\&", "表\\&.txt"},  // the replacement is literal
        {"表", "表表", "能", "能表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        m.SetPattern(c.pattern);
        EXPECT_EQ(RegExNewName(m, c.name, c.replacement), c.result);
    }
}

TEST(Renaming, RegularExpressionRenamingOfAList)
{
    TTempDir dir;
    const std::string d = dir.Path() + "\\";
    const std::vector<std::string> names{"a.txt", "b.txt", "c.doc", "表.txt", "e.TXT"};
    for (const std::string& n : names) WriteBytes(dir.File(n), n);
    WriteBytes(dir.File("b.bak"), "old");
    TSystemRenameFs fs;
    TAWKStr m;
    m.SetPattern("\\.txt$");

    const std::vector<TRegRenameResult> r = RegExRenameAll(fs, m, d, names, ".bak", false);
    ASSERT_EQ(r.size(), names.size());
    const TRegRenameStep steps[] = {TRegRenameStep::Renamed, TRegRenameStep::Skipped, TRegRenameStep::Unchanged,
                                    TRegRenameStep::Renamed, TRegRenameStep::Unchanged};
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].step, steps[i]) << names[i];
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"a.bak", "b.bak", "b.txt", "c.doc", "e.TXT", "表.bak"}));
    EXPECT_EQ(ReadBytes(dir.File("b.bak")), "old");
}

TEST(Renaming, ListRenamingRefusesOutsideNamesRenamesCaseOnlyAndStopsAtAFailure)
{
    TTempDir dir;
    const std::string d = dir.Path() + "\\";
    const std::vector<std::string> names{"x1", "x2", "x3"};
    for (const std::string& n : names) WriteBytes(dir.File(n), n);
    TAWKStr m;

    // Case only: the target "exists" as the entry itself and is renamed.
    TSystemRenameFs fs;
    m.SetPattern("x");
    std::vector<TRegRenameResult> r = RegExRenameAll(fs, m, d, names, "X", false);
    for (const TRegRenameResult& one : r) EXPECT_EQ(one.step, TRegRenameStep::Renamed) << one.name;
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"X1", "X2", "X3"}));

    // A replacement that would move the file is refused for each name, and
    // nothing moves.
    m.SetPattern("^");
    r = RegExRenameAll(fs, m, d, {"X1", "X2"}, "..\\", false);
    for (const TRegRenameResult& one : r) {
        EXPECT_EQ(one.step, TRegRenameStep::Refused);
        EXPECT_EQ(one.message, kRefusedNameText);
    }
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"X1", "X2", "X3"}));

    // A failure stops the list; the names after it stay.
    TFailingFs failing;
    failing.failName = "X2";
    failing.code = ERROR_WRITE_PROTECT;
    m.SetPattern("X");
    r = RegExRenameAll(failing, m, d, {"X1", "X2", "X3"}, "y", false);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].step, TRegRenameStep::Failed);
    EXPECT_EQ(r[1].message, "ライトプロテクトされています");
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"X2", "X3", "y1"}));

    // On an 8.3-only volume a change of case alone is no change.
    m.SetPattern("X");
    r = RegExRenameAll(fs, m, d, {"X3"}, "x", true);
    EXPECT_EQ(r[0].step, TRegRenameStep::Unchanged);
}
