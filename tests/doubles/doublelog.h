/* What the doubles share: a log line per call, appended to the file named
   by the environment variable DOUBLE_LOG_ENV (defined before this header is
   included), and whole numbers read from the environment. */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static void Log(const char* fmt, ...)
{
    char path[MAX_PATH], line[1200];
    DWORD n = GetEnvironmentVariableA(DOUBLE_LOG_ENV, path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    va_list ap;
    va_start(ap, fmt);
    int len = _vsnprintf(line, sizeof line - 3, fmt, ap);
    va_end(ap);
    if (len < 0) len = (int)sizeof line - 3;
    line[len++] = '\r';
    line[len++] = '\n';
    HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD w;
    WriteFile(h, line, (DWORD)len, &w, NULL);
    CloseHandle(h);
}

static int EnvInt(const char* name, int fallback)
{
    char buf[32];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n == 0 || n >= sizeof buf ? fallback : atoi(buf);
}
