/*
 * Compiles a script source, and every file it includes, into the key-assign file. Run opens the
 * main source and CompileFile reads one section keyword at a time, and CompileSection passes it to
 * a handler. The handlers read a name and parameters, compile the body into scratch_ and copy it
 * into an object owned by analyzer_'s tables or by one of the three special-block pointers.
 * IncludeSection calls CompileFile again with ctx_.reader switched to the included file. After the
 * last file, CheckMissingBodies rejects FORWARD routines without a body, and WriteKeyFile checks
 * the tables, keeps the old file as .SAV, writes through the virtual file hooks and puts the old
 * file back on failure; Run turns each exception kind into an exit code.
 */
#include "compiler/binmaker.h"

#include <windows.h>

#include <cstdio>

#include "compiler/kindsets.h"
#include "compiler/listing.h"
#include "compiler/paths.h"
#include "platform/sjis.h"
#include "platform/syserror.h"
#include "script-format/binconst.h"
#include "script-format/vtlname.h"

namespace velkc {

namespace {

// Routine and dialog names: at most 60 characters.
constexpr std::size_t kMaxRoutineName = bc::kMaxNameLength;

// The names a #SUB, #FUNC or #DLG header reads (clashes are rejected after).
constexpr TTokenKinds kRoutineNameKinds = kinds::kRoutines | TTokenKinds{tiNewIdent, tiSysProc, tiCondFunc};

// True only for the three user function kinds; FuncSection uses it to tell a name already declared
// as a function from a new one.
bool IsFunction(TTokenKind kind) { return kind == tiIntFunc || kind == tiStrFunc || kind == tiBoolFunc; }

// Sets the function kind for one #FUNC section and resets it afterwards,
// also when the section fails.
class TFunctionSection {
public:
    TFunctionSection(TCompileContext& ctx, TFuncKind kind) : ctx_(ctx) { ctx_.funcKind = kind; }
    ~TFunctionSection() { ctx_.funcKind = TFuncKind::None; }
    // Copying is deleted so that exactly one object resets ctx_.funcKind when the section ends.
    TFunctionSection(const TFunctionSection&) = delete;
    TFunctionSection& operator=(const TFunctionSection&) = delete;

private:
    TCompileContext& ctx_;
};

}  // namespace

// ctx_ takes references to analyzer_ and the console, and decls_, statements_ and dialogs_ take
// ctx_, so the header must keep builtins_ and analyzer_ before ctx_, and ctx_ before the three
// section compilers.
TBinMaker::TBinMaker(const TBinMakerOpt& opt, TConsole& console)
    : opt_(opt), console_(console), ctx_(analyzer_, console, opt.Verbose)
{
}

void ReportSourceError(TConsole& console, const TSrcReader& reader, const std::string& message)
{
    console.WriteLine("Error : " + message);
    int line = reader.CurrentLine();
    char number[32];
    std::snprintf(number, sizeof number, "Line  : %4d", line);
    console.WriteLine(std::string(number) + " " + reader.LineText(line - 1));
    // "Line  : " and a number of up to four digits take 12 characters and a space follows, so the
    // caret at 12 + column sits under the text's character when the column counts from 1; a
    // negative column is treated as 0.
    console.WriteLine(std::string(12 + static_cast<std::size_t>(std::max(0, reader.CurrentColumn())), ' ') + "^");
}

int TBinMaker::Run()
{
    // The main source is recorded first, so an #INCLUDE of it is skipped as already read.
    filesRead_.AddName(opt_.SrcName);
    console_.WriteLine("COMPILE >> " + opt_.SrcName);
    console_.WriteLine();

    int exitCode = kExitDone;
    try {
        {
            // The source text is let go before the file is written.
            TSrcReader reader = OpenSource(opt_.SrcName);
            // Source errors are caught here while the reader still exists, so the report can show
            // its line and caret; the outer handler covers errors raised where no reader is at
            // hand, such as OpenSource failing.
            try {
                CompileFile(reader);
            } catch (const ESrcReaderError& e) {
                ReportSourceError(console_, reader, e.what());
                return kExitSourceError;
            }
        }
        // Runs only after all included files are compiled, so a FORWARD in one file may get its
        // body in another.
        CheckMissingBodies();
        WriteKeyFile();
    } catch (const ENoDefineError& e) {
        console_.WriteLine(std::string("Error : ") + e.what());
        return kExitMissingBody;
    } catch (const EErrInclude&) {
        // The included file has already printed its error, so nothing more is written.
        return kExitIncludeError;
    } catch (const EKeyFileWriteError& e) {
        console_.WriteLine(std::string("Error : ") + e.what());
        // Unlike the other failures, a write failure still prints the DONE lines and then returns
        // 4.
        exitCode = kExitWriteFailed;
    } catch (const ESrcReaderError& e) {
        // The main source vanished or could not be read after it was found.
        console_.WriteLine(std::string("Error : ") + e.what());
        return kExitSourceError;
    }
    console_.WriteLine();
    console_.WriteLine("COMPILE >> DONE");
    console_.WriteLine();
    return exitCode;
}

TProgramTables TBinMaker::Tables() const
{
    // The special blocks are passed as plain pointers, null for any of #PREKEY, #INIT or #DONE
    // that the source never defined.
    return TProgramTables{analyzer_.globals, analyzer_.routines, keyAssigns_, builtins_.Keys(),
                          preKey_.get(),     init_.get(),        done_.get()};
}

TSrcReader TBinMaker::OpenSource(const std::string& path)
{
    return TSrcReader(path);
}

bool TBinMaker::SourceExists(const std::string& path)
{
    return FileExists(path);
}

// file = { section }
void TBinMaker::CompileFile(TSrcReader& reader)
{
    // Puts the previous reader back on every exit, exceptions included, so after an include the
    // including file's reader is current again.
    struct TReaderSwap {
        TCompileContext& ctx;
        TSrcReader* outer;
        ~TReaderSwap() { ctx.reader = outer; }
    } swap{ctx_, ctx_.reader};
    ctx_.reader = &reader;

    for (;;) {
        const std::string token = reader.NextToken();
        // An empty token marks the end of this file.
        if (token.empty()) return;
        // Arguments and locals are cleared for each section, so one routine's names are never
        // visible in the next.
        analyzer_.scope.ClearArguments();
        analyzer_.scope.ClearLocals();
        const TTokenKind kind = TTokenAnalyzer::ClassifySection(token);
        ctx_.sectionKind = kind;
        try {
            CompileSection(kind);
        } catch (const EHashError& e) {
            // Hash errors become source errors, so they are reported with the line and caret of
            // where they occurred.
            throw ESrcReaderError(std::string("Hash Err : ") + e.what());
        }
    }
}

// section = "#GLOBALVAR" global-vars | "#SUB" sub | "#FUNC" func | "#DLG" dialog | "#KEY" binding | "#KEYSET" keyset | "#INIT" | "#DONE" | "#PREKEY" block | "#INCLUDE" include
void TBinMaker::CompileSection(TTokenKind kind)
{
    switch (kind) {
    case tiGlobalVarDecl: return decls_.GlobalVars();
    case tiSubDecl: return SubSection();
    case tiFuncDecl: return FuncSection();
    case tiDlgDecl: return DialogSection();
    case tiKeyDecl: return Binding(kDefaultKeySet);
    case tiKeySetDecl: return KeySetSection();
    case tiInitDecl: return SpecialBlock(init_, bc::bcSecInit, "#INIT", "初期化セクション");
    case tiDoneDecl: return SpecialBlock(done_, bc::bcSecDone, "#DONE", "終了セクション");
    case tiPreKeyDecl: return SpecialBlock(preKey_, bc::bcSecPreKey, "#PREKEY", "Preview Keyセクション");
    case tiIncludeDecl: return IncludeSection();
    // Any token that is not a section keyword at the top level.
    default: throw ESrcReaderError("宣言が必要です");
    }
}

// routine-name = name    (not a builtin, not a routine of another kind)
TToken TBinMaker::RoutineName(std::string_view prompt, TTokenKind own)
{
    const TToken name = ctx_.Expect(prompt, kRoutineNameKinds);
    const char* clash = nullptr;
    // A #SUB may reuse an existing sub name and a #FUNC an existing function name (the body of a
    // FORWARD declaration); a dialog name may never repeat, and every other kind clash is
    // rejected, e.g. a #SUB named like an existing dialog.
    switch (name.kind) {
    case tiSysProc: clash = " はシステム手続き名です"; break;
    case tiCondFunc: clash = " は判定式名です"; break;
    case tiSub: clash = own == tiSub ? nullptr : " はサブルーチン名です"; break;
    case tiDialog: clash = own == tiDialog ? " は既に定義されています" : " はダイアログ名です"; break;
    case tiIntFunc:
    case tiStrFunc:
    case tiBoolFunc: clash = own == tiFuncDecl ? nullptr : " はユーザー定義関数名です"; break;
    default: break;
    }
    if (clash) throw ESrcReaderError(name.text + clash);
    // Checked after the clashes, against the byte length of the text.
    if (name.text.size() > kMaxRoutineName) throw ESrcReaderError("名前は６０文字以内です");
    return name;
}

// routine-header = parameters
TParameters TBinMaker::RoutineHeader(const std::string& header)
{
    ctx_.headerText = header;
    ctx_.Progress(header);
    TParameters p = decls_.Parameters();
    ctx_.Progress("  args : " + p.display);
    return p;
}

bool TBinMaker::CompileRoutineBody(TSenObject& code, bool forwardAllowed)
{
    scratch_.Clear();
    // On false (a FORWARD declaration) nothing is copied and defined stays false, so
    // CheckMissingBodies can find it later.
    if (!statements_.CompileBody(scratch_, forwardAllowed)) return false;
    scratch_.AppendTo(code);
    code.defined = true;
    return true;
}

void TBinMaker::DefineRoutine(TSenHashTable& table, TSenObject* declared, const TToken& name, const TParameters& p,
                              const char* kind)
{
    if (declared) {
        // The body of a routine declared FORWARD.
        if (declared->defined) throw ESrcReaderError(name.text + " は既に定義されています");
        // The parameter letters must match exactly, so a body with different arguments from its
        // FORWARD is rejected.
        if (declared->signature != p.letters)
            throw ESrcReaderError(kind + name.text + " の引数がFORWARDしたものと違う");
        // forwardAllowed is false here, so the body of a FORWARD routine must be a real body.
        CompileRoutineBody(*declared, false);
        return;
    }
    // Added before its body, so that the body may call it.
    auto code = std::make_unique<TSenObject>(0);
    code->signature = p.letters;
    TSenObject& routine = *code;
    // The table takes ownership; routine still refers to the same heap object, so the body is
    // compiled into the stored entry.
    table.AddSen(name.text, std::move(code));
    // If this was a FORWARD declaration the entry stays undefined until a later section supplies
    // the body.
    CompileRoutineBody(routine, true);
}

// sub = routine-name parameters routine-body
void TBinMaker::SubSection()
{
    const TToken name = RoutineName("サブルーチンの名前を指定してください", tiSub);
    const TParameters p = RoutineHeader("#SUB " + name.text);
    TSenHashTable& subs = analyzer_.routines.subs;
    // Find gives the existing entry, non-null when the name was declared before, and DefineRoutine
    // then treats this section as its body.
    DefineRoutine(subs, subs.Find(name.text), name, p, "#SUB ");
}

// func = ("INT" | "STR" | "BOOL") routine-name parameters routine-body
void TBinMaker::FuncSection()
{
    // The return type comes before the name and is compared in the upper-case form UpperName
    // gives.
    const std::string type = UpperName(ctx_.reader->NextToken());
    const TFuncKind kind = type == "INT" ? TFuncKind::Int : type == "STR" ? TFuncKind::Str : type == "BOOL" ? TFuncKind::Bool
                                                                                                          : TFuncKind::None;
    if (kind == TFuncKind::None) throw ESrcReaderError("戻り値のタイプは INT, STR, BOOL のいずれかです");
    // Lives until FuncSection returns, so the function kind is set while the name, header and body
    // are compiled.
    TFunctionSection section(ctx_, kind);
    TRoutineTables& r = analyzer_.routines;
    TSenHashTable& table = kind == TFuncKind::Int ? r.intFuncs : kind == TFuncKind::Str ? r.strFuncs : r.boolFuncs;

    const TToken name = RoutineName("ユーザー定義関数の名前を指定してください", tiFuncDecl);
    const TParameters p = RoutineHeader("#FUNC " + name.text);
    // A function already declared must be in the table of this type.
    TSenObject* declared = IsFunction(name.kind) ? table.Find(name.text) : nullptr;
    if (IsFunction(name.kind) && !declared)
        throw ESrcReaderError("FORWARD宣言したはずの#FUNC " + name.text + " が見つからない");
    DefineRoutine(table, declared, name, p, "#FUNC ");
}

// dialog = routine-name parameters dialog-body
void TBinMaker::DialogSection()
{
    const TToken name = RoutineName("ダイアログの名前を指定してください", tiDialog);
    const TParameters p = RoutineHeader("#DLG " + name.text);
    scratch_.Clear();
    // Dialog bodies have no FORWARD form, and the dialog is not in any table while its body is
    // compiled.
    dialogs_.CompileBody(scratch_);
    // A dialog enters its table, and so gets its number, only after its body.
    auto code = std::make_unique<TSenObject>(0);
    code->signature = p.letters;
    scratch_.AppendTo(*code);
    code->defined = true;
    analyzer_.routines.dialogs.AddSen(name.text, std::move(code));
}

// binding = input-name block    (into the named set)
void TBinMaker::Binding(const std::string& setName)
{
    // Called by ParseBinding for each body it reads; bindings may not be FORWARD.
    auto body = [this](TSenObject& code, const std::string& header) {
        ctx_.headerText = header;
        CompileRoutineBody(code, false);
    };
    // The console is passed only with the verbose option.
    keyAssigns_.ParseBinding(*ctx_.reader, analyzer_, setName, body, opt_.Verbose ? &console_ : nullptr);
}

// keyset = "=" string binding
void TBinMaker::KeySetSection()
{
    ctx_.Expect("= がありません", {tiEqual});
    // The set name is the string constant's value in upper case; an empty one falls back to the
    // default set with a warning.
    std::string set = UpperName(StringConstantValue(ctx_.Expect("セット名がありません", {tiStrConst})));
    if (set.empty()) {
        console_.WriteLine(" warning : セット名が空なので、デフォルトセットと仮定します。");
        set = kDefaultKeySet;
    }
    // Checked after the fallback, so the default set name is checked too.
    if (set.size() > bc::kMaxNameLength) throw ESrcReaderError("セット名は６０文字以内です。");
    Binding(set);
}

// special-block = "{" compound    (#INIT, #DONE, #PREKEY; once each)
void TBinMaker::SpecialBlock(std::unique_ptr<TSenObject>& block, std::int32_t marker, const char* word,
                             const char* header)
{
    // Each special block may appear once; a second one is an error.
    if (block) throw ESrcReaderError(std::string("既に") + word + "は定義されています");
    auto code = std::make_unique<TSenObject>(0);
    // The block's marker word is written before the body.
    code->WriteWord(marker);
    ctx_.headerText = header;
    CompileRoutineBody(*code, false);
    // The block is stored only after its body compiled.
    block = std::move(code);
}

std::string TBinMaker::ResolveInclude(const std::string& name)
{
    // Tried first as given, made into a full path, then under each ';'-separated include directory
    // with empty entries skipped and surrounding quotes removed; e.g. an include path of
    // "C:\inc";lib tries C:\inc\name, then lib\name.
    std::string path = FullPathName(name);
    if (SourceExists(path)) return path;
    for (std::string dir : SjisSplit(opt_.IncPath, ';')) {
        if (dir.empty()) continue;
        if (dir.front() == '"') dir.erase(0, 1);
        if (!dir.empty() && dir.back() == '"') dir.pop_back();
        path = FullPathName(SjisIncludeTrailingBackslash(dir) + name);
        if (SourceExists(path)) return path;
    }
    throw ESrcReaderError("インクルードファイルが見つかりません : " + name);
}

// include = string
void TBinMaker::IncludeSection()
{
    const std::string token = ctx_.reader->NextToken();
    if (analyzer_.Classify(token) != tiStrConst) throw ESrcReaderError("ファイル名を指定してください : " + token);
    // The first and last characters, the quotes, are cut off.
    const std::string path = ResolveInclude(token.substr(1, token.size() - 2));
    // Compared as full paths, so a file reached twice, or a cycle back to the main source, is read
    // only once.
    if (filesRead_.IndexOf(path) >= 0) {
        console_.WriteLine("        >> " + path + " is already read.");
        return;
    }
    filesRead_.AddName(path);
    // Kept for the file name printed once the included file is done.
    TSrcReader& including = *ctx_.reader;
    {
        TNestingLevel level(ctx_);
        TSrcReader included = OpenSource(path);
        console_.WriteLine("INCLUDE >> " + path);
        try {
            // ctx_.reader is switched to the included file by CompileFile itself and put back when
            // it returns.
            CompileFile(included);
        } catch (const ESrcReaderError& e) {
            console_.WriteLine();
            ReportSourceError(console_, included, e.what());
            // EErrInclude is not a source error, so each outer IncludeSection lets it pass without
            // reporting again and Run returns the include exit code.
            throw EErrInclude("abort...");
        }
    }
    console_.WriteLine("        >> DONE");
    console_.WriteLine("COMPILE >> " + including.FileName());
}

void TBinMaker::CheckMissingBodies() const
{
    const TRoutineTables& r = analyzer_.routines;
    const std::pair<const TSenHashTable*, const char*> tables[] = {
        {&r.subs, "#SUB "}, {&r.intFuncs, "#FUNC int "}, {&r.strFuncs, "#FUNC str "}, {&r.boolFuncs, "#FUNC bool "}};
    // Subs first, then integer, string and boolean functions; the first body missing ends the
    // check. Dialogs are not checked, as they always get their body.
    for (auto [table, kind] : tables)
        for (int i = 0; i < table->Count(); ++i)
            if (!table->PayloadAt(i)->defined)
                throw ENoDefineError(kind + table->NameAt(i) + "()の実体を宣言してください");
}

namespace {

std::string SystemMessage(DWORD code)
{
    std::string s = SysErrorMessage(code);
    // A code with no system text is shown as "error " and its number.
    return s.empty() ? "error " + std::to_string(code) : s;
}

}  // namespace

void* TBinMaker::CreateOutputFile(const std::string& path)
{
    // No sharing while open, and CREATE_ALWAYS empties an existing file; on failure the caller
    // reads the reason from the last error.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool TBinMaker::WriteOutput(void* file, const char* data, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        DWORD chunk = 0;
        // At most 1 MiB per call, so the count always fits a DWORD; a call that writes nothing is
        // treated as failure and cannot loop forever.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 20));
        if (!WriteFile(file, data + done, want, &chunk, nullptr) || chunk == 0) return false;
        done += chunk;
    }
    return true;
}

bool TBinMaker::CloseOutput(void* file)
{
    bool flushed = FlushFileBuffers(file);
    // The flush error is saved because CloseHandle may change the last error; when only the close
    // fails, its error is left.
    DWORD error = flushed ? 0 : GetLastError();
    bool closed = CloseHandle(file);
    if (!flushed) SetLastError(error);
    return flushed && closed;
}

void TBinMaker::WriteKeyFile()
{
    // The tables are checked before any file is touched, so that an
    // inconsistency never costs the user the previous key-assign file.
    const TProgramTables tables = Tables();
    // The listing comes before the check, so it is shown even when the content is then rejected.
    if (opt_.ListMode || opt_.Verbose) WriteListing(tables, console_);
    try {
        CheckKeyFileContent(tables);
    } catch (const EKeyFileContentError& e) {
        throw EKeyFileWriteError(e.what());
    }

    const std::string& bin = opt_.BinName;
    // The source is never overwritten by its own output.
    if (SameFileName(bin, opt_.SrcName))
        throw EKeyFileWriteError("キーアサインファイルがソースファイルと同じです : " + bin);
    const std::string backup = KeyFileBackupName(bin);
    // An output named *.SAV is its own backup name: it cannot be kept beside
    // itself, so the new file is written beside it and moved over it whole.
    const bool ownBackup = SameFileName(backup, bin);
    const std::string target = ownBackup ? bin + ".tmp" : bin;
    bool backedUp = false;
    if (!ownBackup) {
        // The old backup must go before the current file is moved onto its name; failing that,
        // nothing has been touched yet.
        if (FileExists(backup) && !DeleteFileA(backup.c_str()))
            throw EKeyFileWriteError("バックアップファイルを削除できません : " + backup + " (" + SystemMessage(GetLastError()) + ")");
        if (FileExists(bin)) {
            // Without a backup the old file would be overwritten with nothing to
            // restore if writing then failed: stop while it is still intact.
            if (!MoveFileA(bin.c_str(), backup.c_str()))
                throw EKeyFileWriteError("バックアップファイルを作成できません : " + backup + " (" + SystemMessage(GetLastError()) + ")");
            backedUp = true;
        }
    }

    if (opt_.Verbose) console_.WriteLine();
    console_.WriteLine("WRITE   >> " + bin);

    // Always throws: removes the partial file and moves the backup back, and if that move fails
    // the message says where the old file remains. In the own-backup case the output was never
    // touched, so removing the .tmp file is enough.
    auto restore = [&](const std::string& message) {
        DeleteFileA(target.c_str());
        if (backedUp && !MoveFileA(backup.c_str(), bin.c_str()))
            throw EKeyFileWriteError(message + "\r\nError : 元のキーアサインファイルは " + backup + " に残っています");
        throw EKeyFileWriteError(message);
    };

    void* file = CreateOutputFile(target);
    // restore throws, so a null file is never written to.
    if (!file) restore("キーアサインファイルを作成できません : " + target + " (" + SystemMessage(GetLastError()) + ")");
    // After the first failed write nothing more is written.
    struct TFileSink : TByteSink {
        TBinMaker& maker;
        void* file;
        DWORD error = 0;
        bool ok = true;
        TFileSink(TBinMaker& m, void* f) : maker(m), file(f) {}
        void Put(std::string_view bytes) override
        {
            if (ok && !maker.WriteOutput(file, bytes.data(), bytes.size())) {
                ok = false;
                error = GetLastError();
            }
        }
    } sink(*this, file);
    WriteKeyFileBytes(tables, sink);
    // A close failure is recorded only when the writes succeeded, so the first error is the one
    // reported.
    if (!CloseOutput(file) && sink.ok) {
        sink.ok = false;
        sink.error = GetLastError();
    }
    if (!sink.ok) restore("キーアサインファイルを書き込めません : " + target + " (" + SystemMessage(sink.error) + ")");
    // The temporary file replaces the output in one move, written through to disk.
    if (ownBackup && !MoveFileExA(target.c_str(), bin.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        restore("キーアサインファイルを作成できません : " + bin + " (" + SystemMessage(GetLastError()) + ")");
}

std::string KeyFileBackupName(const std::string& binName)
{
    // E.g. "keys.bin" gives "keys.SAV"; an output already named *.SAV gives its own name, which
    // WriteKeyFile handles as its own backup.
    return SjisChangeFileExt(binName, ".SAV");
}

}  // namespace velkc
