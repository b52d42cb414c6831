/* A stand-in for an archiver library of the common calling pattern, over
   real ZIP files: it lists the central directory, extracts stored members
   (naively, as a careless library would: the caller must have refused
   hostile names), and logs every call to the file named by the environment
   variable VELK_ARCDOUBLE_LOG so that tests can check modes and wildcards.
   Built once per export prefix (PREFIX); VELK_ARCDOUBLE_VERSION sets the
   version it reports. ARCDOUBLE_MINIMAL builds a variant with only the
   version and command entries, ARCDOUBLE_NOVERSION one without GetVersion,
   ARCDOUBLE_INFOZIP the other flavour of UNZIP32.DLL. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Each variant uses only some of the helpers below. */
#pragma GCC diagnostic ignored "-Wunused-function"

#define CAT_(a, b) a##b
#define CAT(a, b) CAT_(a, b)
#define STR_(a) #a
#define STR(a) STR_(a)
#define NAME(name) CAT(PREFIX, name)
#define DLLEXP __declspec(dllexport)
#define API WINAPI

#define DOUBLE_LOG_ENV "VELK_ARCDOUBLE_LOG"
#include "doublelog.h"

#pragma pack(push, 1)
typedef struct {
    DWORD dwOriginalSize, dwCompressedSize, dwCRC;
    UINT uFlag, uOSType;
    WORD wRatio, wDate, wTime;
    char szFileName[513];
    char dummy1[3];
    char szAttribute[8];
    char szMode[8];
} INDIVIDUALINFO;
#pragma pack(pop)

BOOL WINAPI DllMain(HINSTANCE inst, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH];
        GetModuleFileNameA(inst, path, sizeof path);
        Log("%s loaded from %s", STR(PREFIX), path);
    } else if (reason == DLL_PROCESS_DETACH && reserved == NULL) {
        Log("%s unloaded", STR(PREFIX)); /* freed, not at the process's end */
    }
    return TRUE;
}

/* ---- a ZIP file in memory ---- */
typedef struct {
    unsigned char* data;
    DWORD size;
    DWORD dir, dirEnd, next;
    DWORD cur;  /* offset of the current central record */
} ARC;

static unsigned U16(const unsigned char* p) { return p[0] | (p[1] << 8); }
static DWORD U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

static ARC* LoadZip(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return NULL;
    DWORD size = GetFileSize(h, NULL), got = 0;
    ARC* a = (ARC*)calloc(1, sizeof(ARC));
    a->data = (unsigned char*)malloc(size + 1);
    a->size = size;
    ReadFile(h, a->data, size, &got, NULL);
    CloseHandle(h);
    if (got != size || size < 22) goto fail;
    for (DWORD i = size - 22 + 1; i-- > 0 && size - i <= 65557;) {
        if (U32(a->data + i) == 0x06054B50) {
            DWORD off = U32(a->data + i + 16);
            if (off <= i) {
                a->dir = off;
                a->dirEnd = i;
                return a;
            }
        }
    }
fail:
    free(a->data);
    free(a);
    return NULL;
}

static void FreeZip(ARC* a)
{
    if (!a) return;
    free(a->data);
    free(a);
}

/* The central record at off, when it fits. */
static const unsigned char* Record(ARC* a, DWORD off)
{
    if (off + 46 > a->dirEnd || U32(a->data + off) != 0x02014B50) return NULL;
    const unsigned char* r = a->data + off;
    if (off + 46 + U16(r + 28) + U16(r + 30) + U16(r + 32) > a->dirEnd) return NULL;
    return r;
}

static void Fill(ARC* a, const unsigned char* r, INDIVIDUALINFO* info)
{
    memset(info, 0, sizeof *info);
    unsigned nameLen = U16(r + 28);
    if (nameLen > 512) nameLen = 512;
    memcpy(info->szFileName, r + 46, nameLen);
    info->dwCompressedSize = U32(r + 20);
    info->dwOriginalSize = U32(r + 24);
    info->dwCRC = U32(r + 16);
    info->wTime = (WORD)U16(r + 12);
    info->wDate = (WORD)U16(r + 14);
    int dir = nameLen > 0 && (info->szFileName[nameLen - 1] == '/' || info->szFileName[nameLen - 1] == '\\');
    const char* prefix = STR(PREFIX);
    if (dir && strcmp(prefix, "Unlha") == 0)
        strcpy(info->szMode, "-lhd-");
    else if (dir && strcmp(prefix, "Unarj") == 0)
        strcpy(info->szMode, "?D");
    else
        strcpy(info->szMode, U16(r + 10) == 0 ? "Stored" : "Deflate");
    strcpy(info->szAttribute, dir ? "d-----" : "-a----");
    (void)a;
}

/* ---- exports ---- */

#if !defined(ARCDOUBLE_INFOZIP) && !defined(ARCDOUBLE_INFOZIP32)
#ifndef ARCDOUBLE_NOVERSION
DLLEXP WORD API NAME(GetVersion)(void)
{
    Log("GetVersion");
    return (WORD)EnvInt("VELK_ARCDOUBLE_VERSION", 999);
}
#endif

static void Extract(ARC* a, const char* dest, char** names, int nameCount)
{
    for (DWORD off = a->dir; off < a->dirEnd;) {
        const unsigned char* r = Record(a, off);
        if (!r) break;
        char name[600];
        unsigned nameLen = U16(r + 28);
        if (nameLen >= sizeof name) nameLen = sizeof name - 1;
        memcpy(name, r + 46, nameLen);
        name[nameLen] = 0;
        off += 46 + U16(r + 28) + U16(r + 30) + U16(r + 32);
        int wanted = nameCount == 0;
        for (int i = 0; i < nameCount; ++i)
            if (strcmp(names[i], name) == 0) wanted = 1;
        if (!wanted || nameLen == 0 || name[nameLen - 1] == '/' || U16(r + 10) != 0) continue;
        DWORD local = U32(r + 42), comp = U32(r + 20);
        if (local + 30 > a->size) continue;
        DWORD data = local + 30 + U16(a->data + local + 26) + U16(a->data + local + 28);
        if (data > a->size || comp > a->size - data) continue;
        char full[1200];
        _snprintf(full, sizeof full - 1, "%s%s", dest, name);
        full[sizeof full - 1] = 0;
        /* Directories on the way, byte by byte as a careless library does. */
        for (char* p = full + 3; *p; ++p)
            if (*p == '/' || *p == '\\') {
                char c = *p;
                *p = 0;
                CreateDirectoryA(full, NULL);
                *p = c;
            }
        HANDLE h = CreateFileA(full, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) continue;
        DWORD w;
        WriteFile(h, a->data + data, comp, &w, NULL);
        CloseHandle(h);
        Log("wrote %s", full);
    }
}

/* "x ARCHIVE DEST\ [NAMES]" extracts, "l ARCHIVE" lists one name a line,
   "big N" writes N bytes; anything else answers its line back. The output
   stops at the size. */
DLLEXP int API PREFIX(HWND owner, LPCSTR cmd, LPSTR out, DWORD size)
{
    (void)owner;
    Log("Command %s size=%lu", cmd ? cmd : "(null)", (unsigned long)size);
    if (EnvInt("VELK_ARCDOUBLE_BUSY", 0)) return 32799;
    char line[2048];
    _snprintf(line, sizeof line - 1, "%s", cmd ? cmd : "");
    line[sizeof line - 1] = 0;
    char* tok[64];
    int n = 0;
    for (char* p = strtok(line, " "); p && n < 64; p = strtok(NULL, " ")) tok[n++] = p;
    char text[8192];
    text[0] = 0;
    int rc = 0;
    if (n >= 2 && strcmp(tok[0], "big") == 0) {
        /* "big N": N bytes of text, as much as the buffer takes, with no
           room kept for the NUL when N reaches the size. */
        DWORD want = (DWORD)strtoul(tok[1], NULL, 10);
        if (out && size > 0) {
            DWORD k = want < size ? want : size;
            memset(out, 'x', k);
            if (k < size) out[k] = 0;
        }
        return 0;
    }
    if (n >= 3 && strcmp(tok[0], "x") == 0) {
        ARC* a = LoadZip(tok[1]);
        if (a) {
            Extract(a, tok[2], tok + 3, n - 3);
            FreeZip(a);
            strcpy(text, "extracted\n");
        } else
            rc = 0x8006;
    } else if (n >= 2 && strcmp(tok[0], "l") == 0) {
        ARC* a = LoadZip(tok[1]);
        if (!a) return 0x8006;
        for (DWORD off = a->dir; off < a->dirEnd;) {
            const unsigned char* r = Record(a, off);
            if (!r) break;
            size_t len = strlen(text);
            unsigned nameLen = U16(r + 28);
            if (len + nameLen + 2 < sizeof text) {
                memcpy(text + len, r + 46, nameLen);
                strcpy(text + len + nameLen, "\n");
            }
            off += 46 + U16(r + 28) + U16(r + 30) + U16(r + 32);
        }
        FreeZip(a);
    } else {
        _snprintf(text, sizeof text - 1, "%s\n", cmd ? cmd : "");
        text[sizeof text - 1] = 0;
    }
    if (out && size > 0) {
        size_t len = strlen(text);
        if (len > size - 1) len = size - 1;
        memcpy(out, text, len);
        out[len] = 0;
    }
    return rc;
}

#ifndef ARCDOUBLE_MINIMAL
DLLEXP WORD API NAME(GetSubVersion)(void) { return 7; }

DLLEXP BOOL API NAME(GetRunning)(void) { return FALSE; }

DLLEXP BOOL API NAME(CheckArchive)(LPCSTR path, int mode)
{
    Log("CheckArchive %s mode=%d", path, mode);
    ARC* a = LoadZip(path);
    FreeZip(a);
    return a != NULL;
}

DLLEXP int API NAME(GetArchiveType)(LPCSTR path)
{
    Log("GetArchiveType %s", path);
    return EnvInt("VELK_ARCDOUBLE_TYPE", 1);
}

DLLEXP HANDLE API NAME(OpenArchive)(HWND owner, LPCSTR path, DWORD mode)
{
    (void)owner;
    Log("OpenArchive %s mode=%08lX", path, (unsigned long)mode);
    return (HANDLE)LoadZip(path);
}

DLLEXP int API NAME(CloseArchive)(HANDLE h)
{
    Log("CloseArchive");
    FreeZip((ARC*)h);
    return 0;
}

DLLEXP int API NAME(FindNext)(HANDLE h, INDIVIDUALINFO* info)
{
    ARC* a = (ARC*)h;
    if (!a) return -1;
    const unsigned char* r = Record(a, a->next);
    if (!r) return -1;
    a->cur = a->next;
    a->next += 46 + U16(r + 28) + U16(r + 30) + U16(r + 32);
    Fill(a, r, info);
    return 0;
}

DLLEXP int API NAME(FindFirst)(HANDLE h, LPCSTR wildcard, INDIVIDUALINFO* info)
{
    Log("FindFirst %s", wildcard ? wildcard : "(null)");
    ARC* a = (ARC*)h;
    if (!a) return -1;
    a->next = a->dir;
    return NAME(FindNext)(h, info);
}

DLLEXP BOOL API NAME(QueryFunctionList)(int f)
{
    int offered = EnvInt("VELK_ARCDOUBLE_FUNCS", 1);
    return offered && (f == 67 || f == 70 || f == 85 || f == 86);
}

/* The write time is the record's DOS time plus one hour, so tests can see
   which way a time came. */
static BOOL CurrentTime(HANDLE h, FILETIME* out)
{
    ARC* a = (ARC*)h;
    const unsigned char* r = a ? Record(a, a->cur) : NULL;
    FILETIME local;
    if (!r || !DosDateTimeToFileTime((WORD)U16(r + 14), (WORD)U16(r + 12), &local)) return FALSE;
    ULARGE_INTEGER v;
    v.LowPart = local.dwLowDateTime;
    v.HighPart = local.dwHighDateTime;
    v.QuadPart += 36000000000ULL;
    local.dwLowDateTime = v.LowPart;
    local.dwHighDateTime = v.HighPart;
    return LocalFileTimeToFileTime(&local, out);
}

DLLEXP BOOL API NAME(GetWriteTimeEx)(HANDLE h, FILETIME* ft) { return CurrentTime(h, ft); }

DLLEXP long API NAME(GetWriteTime)(HANDLE h)
{
    FILETIME ft;
    if (!CurrentTime(h, &ft)) return 0;
    ULARGE_INTEGER v;
    v.LowPart = ft.dwLowDateTime;
    v.HighPart = ft.dwHighDateTime;
    return (long)(v.QuadPart / 10000000ULL - 11644473600ULL);
}

/* Sizes beyond 32 bits: the record's size plus 4 GiB. */
DLLEXP BOOL API NAME(GetOriginalSizeEx)(HANDLE h, ULONGLONG* size)
{
    ARC* a = (ARC*)h;
    const unsigned char* r = a ? Record(a, a->cur) : NULL;
    if (!r) return FALSE;
    *size = U32(r + 24) + 0x100000000ULL;
    return TRUE;
}

DLLEXP BOOL API NAME(GetCompressedSizeEx)(HANDLE h, ULONGLONG* size)
{
    ARC* a = (ARC*)h;
    const unsigned char* r = a ? Record(a, a->cur) : NULL;
    if (!r) return FALSE;
    *size = U32(r + 20) + 0x100000000ULL;
    return TRUE;
}

DLLEXP BOOL API NAME(SetUnicodeMode)(BOOL on)
{
    Log("SetUnicodeMode %d", on);
    return TRUE;
}
#endif /* ARCDOUBLE_MINIMAL */

#elif defined(ARCDOUBLE_INFOZIP32) /* Info-ZIP's ZIP32.DLL: version and the entries looked up */
__declspec(dllexport) void WINAPI ZpVersion(unsigned char* record)
{
    int v = EnvInt("VELK_ARCDOUBLE_VERSION", 231);
    Log("ZpVersion length=%u", record[0]);
    record[48] = (unsigned char)(v / 100);
    record[49] = (unsigned char)(v / 10 % 10);
    record[50] = (unsigned char)(v % 10);
}
__declspec(dllexport) int WINAPI ZpInit(void* functions) { (void)functions; Log("ZpInit"); return 1; }
__declspec(dllexport) int WINAPI ZpArchive(void* c) { (void)c; Log("ZpArchive"); return 0; }

#else /* ARCDOUBLE_INFOZIP: the Info-ZIP flavour's version and extraction entries */
static unsigned char version[32] = {0};

__declspec(dllexport) const unsigned char* WINAPI UzpVersion(void)
{
    Log("UzpVersion");
    int v = EnvInt("VELK_ARCDOUBLE_VERSION", 552);
    version[20] = (unsigned char)(v / 100);
    version[21] = (unsigned char)(v / 10 % 10);
    version[22] = (unsigned char)(v % 10);
    return version;
}

#pragma pack(push, 1)
typedef struct {
    int f[15];
    const char* zip;
    const char* dir;
} DCL;
typedef struct {
    int(WINAPI* print)(LPSTR, unsigned long);
    void(WINAPI* sound)(void);
    int(WINAPI* replace)(LPSTR);
    int(WINAPI* password)(LPSTR, int, LPCSTR, LPCSTR);
    void(WINAPI* message)(unsigned long, unsigned long, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned,
                          char, LPCSTR, LPCSTR, unsigned long, char);
    int(WINAPI* service)(LPCSTR, unsigned long);
    char filled[18];
} USERFUNCTIONS;
#pragma pack(pop)

/* Logs the option record and the name lists, then drives the callbacks by
   the script in VELK_ARCDOUBLE_SCRIPT: items separated by ";", each
   print:TEXT, replace:NAME, password:NAME, service:NAME or message:NAME,
   with every answer logged. Answers VELK_ARCDOUBLE_RESULT (default 0). */
__declspec(dllexport) int WINAPI Wiz_SingleEntryUnzip(int ifnc, char** ifnv, int xfnc, char** xfnv, DCL* dcl,
                                                      USERFUNCTIONS* fn)
{
    char line[1024];
    int len = 0;
    for (int i = 0; i < 15; ++i) len += _snprintf(line + len, sizeof line - len - 1, "%d ", dcl->f[i]);
    Log("Wiz_SingleEntryUnzip dcl %szip=%s dir=%s", line, dcl->zip ? dcl->zip : "(null)",
        dcl->dir ? dcl->dir : "(null)");
    for (int i = 0; i < ifnc; ++i) Log("include %s", ifnv[i]);
    for (int i = 0; i < xfnc; ++i) Log("exclude %s", xfnv[i]);
    char script[2048];
    DWORD n = GetEnvironmentVariableA("VELK_ARCDOUBLE_SCRIPT", script, sizeof script);
    if (n > 0 && n < sizeof script) {
        for (char* item = strtok(script, ";"); item; item = strtok(NULL, ";")) {
            char* arg = strchr(item, ':');
            if (!arg) continue;
            *arg++ = 0;
            if (strcmp(item, "print") == 0) {
                int rc = fn->print(arg, (unsigned long)strlen(arg));
                Log("print -> %d", rc);
            } else if (strcmp(item, "replace") == 0) {
                Log("replace %s -> %d", arg, fn->replace(arg));
            } else if (strcmp(item, "password") == 0) {
                char buf[8] = "unset";
                int rc = fn->password(buf, sizeof buf, "Enter password:", arg);
                Log("password %s -> %d [%s]", arg, rc, buf);
            } else if (strcmp(item, "service") == 0) {
                Log("service %s -> %d", arg, fn->service(arg, 4096));
            } else if (strcmp(item, "message") == 0) {
                fn->message(1234, 567, 54, 5, 6, 24, 7, 8, '*', arg, "Defl:N", 0xABCDEF12ul, 0);
            }
        }
    }
    if (fn->sound) fn->sound();
    return EnvInt("VELK_ARCDOUBLE_RESULT", 0);
}
#endif
