/* A stand-in for the picture plug-ins users install. The import variant
   decodes "VPIC" files (the magic, then a packed bitmap: header, colour
   table, rows) of any depth into the two memory blocks plug-ins hand out;
   the archive variant (SPIDOUBLE_AM) lists and extracts "VARC" files (the
   magic, an entry count, then per entry a 32-byte name, a 32-bit size and
   the bytes). SPIDOUBLE_NOINFO builds one without GetPluginInfo,
   SPIDOUBLE_NOGETPICTURE an import plug-in without GetPicture. TAG names
   the build and MASK its extension mask.
   The environment variable VELK_SPIDOUBLE_HOSTILE picks a broken answer
   from the table below; VELK_SPIDOUBLE_LOG names a file that gets one line
   per call. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#pragma GCC diagnostic ignored "-Wunused-function"

#define DOUBLE_LOG_ENV "VELK_SPIDOUBLE_LOG"
#include "doublelog.h"

#define DLLEXP __declspec(dllexport)
#ifndef TAG
#define TAG "A"
#endif
#ifndef MASK
#define MASK "*.vpc"
#endif

enum {
    H_NONE = 0,
    H_BISIZE_HUGE = 1,        /* biSize far beyond the header block */
    H_CLRUSED_HUGE = 2,       /* more colours than the block holds */
    H_BITS_SHORT = 3,         /* the pixel block one byte short */
    H_HEADER_SHORT = 4,       /* a header block of 20 bytes */
    H_BITFIELDS_MISSING = 5,  /* BI_BITFIELDS without the masks */
    H_BITS_NULL = 6,          /* success without a pixel block */
    H_SIZE_OVERFLOW = 7,      /* width and height whose product wraps */
    H_FAIL = 8,               /* GetPicture reports an error */
    H_BITCOUNT_ODD = 9,       /* 7 bits per pixel */
    H_HEIGHT_MIN = 10,        /* biHeight = INT_MIN */
    H_SAME_HANDLE = 11,       /* one block given as both */
    H_INFO_UNTERMINATED = 12, /* plug-in texts without their zero */
    H_NO_DENSITY = 13,        /* densities of 0 */
    H_AM_NO_END = 20,         /* entry array without its end mark */
    H_AM_LONG_NAMES = 21,     /* 200-byte names without their zero */
    H_AM_EMPTY_FILE = 22,     /* GetFile hands out an empty block */
    H_AM_FILE_FAILS = 23,     /* GetFile reports an error */
    H_AM_ANSWERS_2 = 24,      /* GetArchiveInfo answers 2 */
};

static int Hostile(void) { return EnvInt("VELK_SPIDOUBLE_HOSTILE", 0); }

static int CopyInfo(const char* text, LPSTR buf, int buflen)
{
    int len = (int)strlen(text);
    if (Hostile() == H_INFO_UNTERMINATED) {
        /* Fills the whole buffer, no zero, and claims more. */
        memset(buf, 'X', (size_t)buflen);
        return 1000;
    }
    if (len >= buflen) len = buflen - 1;
    memcpy(buf, text, (size_t)len);
    buf[len] = 0;
    return len;
}

#ifndef SPIDOUBLE_NOINFO
DLLEXP int WINAPI GetPluginInfo(int infono, LPSTR buf, int buflen)
{
#ifdef SPIDOUBLE_AM
    static const char* items[] = {"00AM", "VARC double " TAG, MASK, "VARC archive"};
#else
    static const char* items[] = {"00IN", "VPIC double " TAG, MASK, "VPIC picture"};
#endif
    if (infono < 0 || infono >= 4 || buflen <= 0) return 0;
    return CopyInfo(items[infono], buf, buflen);
}
#else
DLLEXP int WINAPI NotAPlugin(void) { return 0; }
#endif

static DWORD U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

#ifndef SPIDOUBLE_AM

DLLEXP int WINAPI IsSupported(LPSTR filename, DWORD dw)
{
    const unsigned char* data = (const unsigned char*)dw;
    int nonzero = 0;
    /* Touches all 2,048 bytes the host promises. */
    for (int i = 0; i < 2048; ++i) nonzero += data[i] != 0;
    Log("%s IsSupported %s %d", TAG, filename ? filename : "", nonzero);
    return memcmp(data, "VPIC", 4) == 0;
}

/* The packed bitmap inside a VPIC block, with its parts' sizes. */
static int Parse(const unsigned char* buf, long len, const BITMAPINFOHEADER** bih, DWORD* headerBytes,
                 DWORD* bitsBytes)
{
    if (len < 4 + 40 || memcmp(buf, "VPIC", 4) != 0) return 0;
    *bih = (const BITMAPINFOHEADER*)(buf + 4);
    DWORD colors = (*bih)->biClrUsed ? (*bih)->biClrUsed : ((*bih)->biBitCount <= 8 ? 1u << (*bih)->biBitCount : 0);
    *headerBytes = 40 + colors * 4 + ((*bih)->biCompression == BI_BITFIELDS ? 12 : 0);
    if ((long)(4 + *headerBytes) > len) return 0;
    *bitsBytes = (DWORD)len - 4 - *headerBytes;
    return 1;
}

DLLEXP int WINAPI GetPictureInfo(LPSTR buf, long len, unsigned int flag, void* out)
{
#pragma pack(push, 1)
    struct Info {
        long left, top, width, height;
        WORD x_density, y_density;
        short colorDepth;
        HLOCAL hInfo;
    }* info = (struct Info*)out;
#pragma pack(pop)
    const BITMAPINFOHEADER* bih;
    DWORD hb, bb;
    Log("%s GetPictureInfo %ld %u", TAG, len, flag);
    if (!Parse((const unsigned char*)buf, len, &bih, &hb, &bb)) return 2;
    memset(info, 0, sizeof *info);
    info->width = bih->biWidth;
    info->height = bih->biHeight;
    info->colorDepth = (short)bih->biBitCount;
    info->x_density = Hostile() == H_NO_DENSITY ? 0 : (WORD)bih->biXPelsPerMeter;
    info->y_density = Hostile() == H_NO_DENSITY ? 0 : (WORD)bih->biYPelsPerMeter;
    const char* text = "decoded by " TAG;
    SIZE_T n = strlen(text) + (Hostile() == H_INFO_UNTERMINATED ? 0 : 1);
    info->hInfo = LocalAlloc(LMEM_FIXED, n);
    memcpy(info->hInfo, text, n);
    return 0;
}

#ifndef SPIDOUBLE_NOGETPICTURE
DLLEXP int WINAPI GetPicture(LPSTR buf, long len, unsigned int flag, HANDLE* pHBInfo, HANDLE* pHBm,
                             FARPROC progress, long lData)
{
    const BITMAPINFOHEADER* bih;
    DWORD hb, bb;
    int hostile = Hostile();
    (void)progress;
    (void)lData;
    Log("%s GetPicture %ld %u", TAG, len, flag);
    if (!Parse((const unsigned char*)buf, len, &bih, &hb, &bb)) return 2;
    if (hostile == H_FAIL) return 1;
    DWORD headerAlloc = hostile == H_HEADER_SHORT ? 20 : hostile == H_BITFIELDS_MISSING ? 40 : hb;
    HLOCAL hi = LocalAlloc(LMEM_MOVEABLE, headerAlloc);
    unsigned char* h = LocalLock(hi);
    memcpy(h, buf + 4, headerAlloc < hb ? headerAlloc : hb);
    if (headerAlloc >= 40) {
        BITMAPINFOHEADER* out = (BITMAPINFOHEADER*)h;
        switch (hostile) {
        case H_BISIZE_HUGE: out->biSize = 0x7FFFFFF0; break;
        case H_CLRUSED_HUGE: out->biClrUsed = 100000; break;
        case H_BITFIELDS_MISSING: out->biCompression = BI_BITFIELDS; break;
        case H_SIZE_OVERFLOW: out->biWidth = 0x7FFFFFFF; out->biHeight = 0x7FFFFFFF; break;
        case H_BITCOUNT_ODD: out->biBitCount = 7; break;
        case H_HEIGHT_MIN: out->biHeight = (LONG)0x80000000; break;
        }
    }
    LocalUnlock(hi);
    if (hostile == H_SAME_HANDLE) {
        *pHBInfo = hi;
        *pHBm = hi;
        return 0;
    }
    HLOCAL hbits = NULL;
    if (hostile != H_BITS_NULL) {
        DWORD n = hostile == H_BITS_SHORT && bb ? bb - 1 : bb;
        hbits = LocalAlloc(LMEM_MOVEABLE, n ? n : 1);
        memcpy(LocalLock(hbits), buf + 4 + hb, n);
        LocalUnlock(hbits);
        if (hostile == H_BITS_SHORT) {
            /* LocalAlloc may round up: shrink to the exact size. */
            hbits = LocalReAlloc(hbits, n, LMEM_MOVEABLE);
        }
    }
    *pHBInfo = hi;
    *pHBm = hbits;
    return 0;
}
#endif

DLLEXP int WINAPI GetPreview(LPSTR buf, long len, unsigned int flag, HANDLE* a, HANDLE* b, FARPROC c, long d)
{
    (void)buf, (void)len, (void)flag, (void)a, (void)b, (void)c, (void)d;
    return -1;
}

#else /* archive plug-in */

#pragma pack(push, 1)
typedef struct {
    unsigned char method[8];
    unsigned long position, compsize, filesize;
    long timestamp;
    char path[200];
    char filename[200];
    unsigned long crc;
} FileInfo;
#pragma pack(pop)

/* The whole file from offset on; caller frees. */
static unsigned char* ReadAll(const char* path, long offset, DWORD* size)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return NULL;
    DWORD total = GetFileSize(h, NULL), got = 0;
    if (offset < 0 || (DWORD)offset > total) {
        CloseHandle(h);
        return NULL;
    }
    SetFilePointer(h, offset, NULL, FILE_BEGIN);
    unsigned char* buf = malloc(total - offset + 1);
    ReadFile(h, buf, total - offset, &got, NULL);
    CloseHandle(h);
    *size = got;
    return buf;
}

static int EntryCount(const unsigned char* buf, DWORD size)
{
    if (size < 8 || memcmp(buf, "VARC", 4) != 0) return -1;
    return (int)U32(buf + 4);
}

/* Fills fi from the entry record at pos; returns the next record's offset. */
static DWORD Entry(const unsigned char* buf, DWORD size, DWORD pos, FileInfo* fi)
{
    memset(fi, 0, sizeof *fi);
    if (pos + 36 > size) return 0;
    DWORD len = U32(buf + pos + 32);
    char name[33] = {0};
    memcpy(name, buf + pos, 32);
    memcpy(fi->method, "VARC", 4);
    fi->position = pos;
    fi->compsize = fi->filesize = len;
    const char* slash = strrchr(name, '/');
    if (slash) {
        memcpy(fi->path, name, (size_t)(slash - name + 1));
        strcpy(fi->filename, slash + 1);
    } else {
        strcpy(fi->filename, name);
    }
    if (Hostile() == H_AM_LONG_NAMES) {
        memset(fi->path, 'P', sizeof fi->path);
        memset(fi->filename, 'N', sizeof fi->filename);
    }
    return pos + 36 + len;
}

DLLEXP int WINAPI IsSupported(LPSTR filename, DWORD dw)
{
    const unsigned char* data = (const unsigned char*)dw;
    Log("%s IsSupported %s", TAG, filename ? filename : "");
    return memcmp(data, "VARC", 4) == 0;
}

DLLEXP int WINAPI GetArchiveInfo(LPSTR buf, long len, unsigned int flag, HLOCAL* lphInf)
{
    DWORD size = 0;
    Log("%s GetArchiveInfo %ld %u", TAG, len, flag);
    unsigned char* data = ReadAll(buf, len, &size);
    if (!data) return 6;
    int count = EntryCount(data, size);
    if (count < 0) {
        free(data);
        return 2;
    }
    int hostile = Hostile();
    int records = hostile == H_AM_NO_END ? count : count + 1;
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, (SIZE_T)records * sizeof(FileInfo));
    FileInfo* fi = LocalLock(h);
    DWORD pos = 8;
    for (int i = 0; i < count && pos; ++i) pos = Entry(data, size, pos, &fi[i]);
    LocalUnlock(h);
    if (hostile == H_AM_NO_END) h = LocalReAlloc(h, (SIZE_T)records * sizeof(FileInfo), LMEM_MOVEABLE);
    free(data);
    *lphInf = h;
    return hostile == H_AM_ANSWERS_2 ? 2 : 0;
}

DLLEXP int WINAPI GetFileInfo(LPSTR buf, long len, LPSTR filename, unsigned int flag, FileInfo* lpInfo)
{
    DWORD size = 0;
    Log("%s GetFileInfo %ld %s %u", TAG, len, filename, flag);
    unsigned char* data = ReadAll(buf, len, &size);
    if (!data) return 6;
    int count = EntryCount(data, size);
    DWORD pos = 8;
    for (int i = 0; i < count && pos; ++i) {
        FileInfo fi;
        DWORD next = Entry(data, size, pos, &fi);
        char joined[401];
        snprintf(joined, sizeof joined, "%s%s", fi.path, fi.filename);
        if (next && strcmp(joined, filename) == 0) {
            *lpInfo = fi;
            free(data);
            return 0;
        }
        pos = next;
    }
    free(data);
    return 8;
}

DLLEXP int WINAPI GetFile(LPSTR src, long len, LPSTR dest, unsigned int flag, FARPROC prgressCallback, long lData)
{
    DWORD size = 0;
    (void)prgressCallback;
    (void)lData;
    Log("%s GetFile %ld %u", TAG, len, flag);
    if (Hostile() == H_AM_FILE_FAILS) return 1;
    unsigned char* data = ReadAll(src, 0, &size);
    if (!data) return 6;
    FileInfo fi;
    if ((flag & 0x700) != 0x100 || !Entry(data, size, (DWORD)len, &fi) || len + 36 + fi.filesize > size) {
        free(data);
        return 8;
    }
    DWORD n = Hostile() == H_AM_EMPTY_FILE ? 0 : fi.filesize;
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, n);
    if (n) {
        memcpy(LocalLock(h), data + len + 36, n);
        LocalUnlock(h);
    }
    free(data);
    *(HLOCAL*)dest = h;
    return 0;
}

#endif
