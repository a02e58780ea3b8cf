// The host's Win32 pieces on Windows' own API, run under Wine: command-line splitting and
// conversion, the title bar theme read from the registry, system-change messages, media keys,
// the class background, and the icon and manifest resources the executable carries.

#include "CommandLine.h"
#include "FirstFrame.h"
#include "MediaKeys.h"
#include "SystemMessages.h"
#include "TitleBarTheme.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace velmo::host;

namespace {

// Shared by all the tests through check; main turns it into the exit code, so a condition tested
// without check cannot fail the run.
int failures = 0;

// Prints a line for passes as well as failures and carries on after a failure, so one run reports
// the state of every check it reaches.
void check(bool ok, const std::string &what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

// Formats a list for the report. Items over 60 bytes are cut so the 40000-unit cases stay
// readable; the cut counts bytes and may split a UTF-8 character, which affects the printed text
// alone. The text starts as "[", so a size above 1 means an item is already there and a comma is
// needed; even an empty item adds its two quotes.
std::string show(const std::vector<std::string> &list)
{
    std::string text = "[";
    for (const std::string &item : list)
        text += (text.size() > 1 ? ", \"" : "\"")
            + (item.size() > 60 ? item.substr(0, 60) + "..." : item) + "\"";
    return text + "]";
}

// Runs a table of UTF-16 command lines through commandLineArguments and compares the UTF-8
// results. The first token stands for the program path, so it must be absent from each expected
// list.
void commandLines()
{
    struct Case {
        const char *name;
        std::wstring commandLine;
        std::vector<std::string> expected;
    };
    // Longer than 32767 units, so a conversion limited to a signed 16-bit length would show up as
    // a short or split argument.
    const std::wstring longAscii(40000, L'a');
    // A surrogate pair across unit 32767: a cut there would leave half a character.
    std::wstring longWithPair(32766, L'b');
    // wchar_t is 16 bits on Windows, so this one character adds two units and the string is now
    // 32768 long.
    longWithPair += L"\U0001F3AC";
    longWithPair += std::wstring(40000 - longWithPair.size(), L'c');
    // The expected bytes are built separately from the input. The pair becomes four UTF-8 bytes,
    // so 40000 units turn into 32766 + 4 + 7232 = 40002 bytes.
    std::string longWithPairUtf8(32766, 'b');
    longWithPairUtf8 += "\xF0\x9F\x8E\xAC";
    longWithPairUtf8 += std::string(40000 - 32768, 'c');

    // The literals are escaped once for C++ as well: the "doubled backslashes" input really reads
    // app "a\\" b, where two backslashes before the quote give one backslash and the quote closes
    // the argument. An argument that can't be converted stays in the list as an empty string, so
    // those after it keep their positions: "ok" is still second.
    const std::vector<Case> cases = {
        { "program path only", L"C:\\velmo88\\velmo88.exe", {} },
        { "quoted program path dropped", L"\"C:\\Program Files\\velmo88\\velmo88.exe\" one two",
            { "one", "two" } },
        { "quotes group words", L"app \"two words\" three", { "two words", "three" } },
        { "empty quoted argument kept", L"app \"\" x", { "", "x" } },
        { "backslash before quote escapes it", L"app a\\\"b", { "a\"b" } },
        { "backslashes elsewhere are literal", L"app C:\\dir\\file", { "C:\\dir\\file" } },
        { "doubled backslashes before quote", L"app \"a\\\\\" b", { "a\\", "b" } },
        { "Uyghur, accents and emoji in UTF-8",
            L"app \u0626\u06C7\u064A\u063A\u06C7\u0631 caf\u00E9 \U0001F3AC",
            { "\xD8\xA6\xDB\x87\xD9\x8A\xD8\xBA\xDB\x87\xD8\xB1", "caf\xC3\xA9",
                "\xF0\x9F\x8E\xAC" } },
        { "unpaired high surrogate becomes empty",
            std::wstring(L"app a") + wchar_t(0xD800) + L"b ok", { "", "ok" } },
        { "lone low surrogate becomes empty", std::wstring(L"app ") + wchar_t(0xDC00), { "" } },
        { "40000-unit argument converted whole", L"app " + longAscii + L" next",
            { std::string(40000, 'a'), "next" } },
        { "40000-unit argument with a pair at unit 32767", L"app " + longWithPair,
            { longWithPairUtf8 } },
    };
    for (const Case &c : cases) {
        const std::vector<std::string> got = commandLineArguments(c.commandLine.c_str());
        check(got == c.expected, std::string("command line: ") + c.name + " -> " + show(got));
    }
    check(commandLineArguments(nullptr).empty(), "command line: none gives no arguments");
    // The null case passes a length of 3 on purpose: the pointer has to be tested before the
    // length is believed.
    check(utf8FromUtf16(L"", 0).empty() && utf8FromUtf16(nullptr, 3).empty(),
        "utf8FromUtf16: empty and null input");
}

// Lies under HKEY_CURRENT_USER, so the test changes the setting of the user, or Wine prefix, it
// runs as.
const wchar_t *kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Puts the registry value into one of three states: absent when no value is given, a string when
// asString is set, otherwise a DWORD. For the string the number is ignored, but it must be present
// or the value is deleted instead.
void setThemeValue(std::optional<DWORD> value, bool asString = false)
{
    HKEY key = nullptr;
    // Opens the key if it exists and creates it if not, so the test also works in a fresh prefix
    // that has never stored a theme.
    RegCreateKeyExW(
        HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    // The string L"0" with its terminator takes 4 bytes, the same as a DWORD. The "not a DWORD"
    // case therefore can't be told apart by size; the reader has to look at the value's type.
    if (!value)
        RegDeleteValueW(key, L"AppsUseLightTheme");
    else if (asString)
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(L"0"),
            sizeof(L"0"));
    else
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD,
            reinterpret_cast<const BYTE *>(&*value), sizeof(DWORD));
    RegCloseKey(key);
}

// Creates the window without showing it. The class starts with a system colour brush, which
// classBackground later expects to see replaced. A null result is reported by main.
HWND makeWindow()
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoHostTest";
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"VelmoHostTest", L"test", WS_OVERLAPPEDWINDOW, 10, 10, 320, 200,
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Names a result for the report. Unchanged leaves the switch and shares the final return, so every
// path returns a string.
const char *name(TitleBar bar)
{
    switch (bar) {
    case TitleBar::Dark:
        return "dark";
    case TitleBar::Light:
        return "light";
    case TitleBar::Unchanged:
        break;
    }
    return "unchanged";
}

// Changes the real registry value before each call, so the cases depend on their order and on
// nothing else writing the value meanwhile. It ends with the value absent.
void titleBarTheme(HWND window)
{
    struct Case {
        const char *name;
        std::optional<DWORD> value;
        bool asString;
        TitleBar expected;
    };
    // The last case repeats the first after values have been written: a missing value must again
    // give Unchanged, not the last theme read.
    const Case cases[] = {
        { "value missing", std::nullopt, false, TitleBar::Unchanged },
        { "0 (dark apps)", 0u, false, TitleBar::Dark },
        { "1 (light apps)", 1u, false, TitleBar::Light },
        { "any other number is light", 7u, false, TitleBar::Light },
        { "not a DWORD", 0u, true, TitleBar::Unchanged },
        { "removed again", std::nullopt, false, TitleBar::Unchanged },
    };
    for (const Case &c : cases) {
        setThemeValue(c.value, c.asString);
        const TitleBar got = applyTitleBarTheme(window);
        check(got == c.expected,
            std::string("title bar, AppsUseLightTheme ") + c.name + " -> " + name(got));
    }
    // With 0 stored, a real window would get Dark, so Unchanged can come only from the null
    // window.
    setThemeValue(0u);
    check(applyTitleBarTheme(nullptr) == TitleBar::Unchanged,
        "title bar: no window, nothing applied");
    setThemeValue(std::nullopt);
}

// Asks both predicates about each message, so a case also fails when a font change is taken for a
// theme change or the reverse.
void systemMessages()
{
    // WM_SETTINGCHANGE carries a pointer to the area's name in lParam. String literals live for
    // the whole program, so the pointers in the table stay valid.
    const auto area = [](const wchar_t *text) { return reinterpret_cast<LPARAM>(text); };
    struct Case {
        const char *name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool theme;
        bool font;
    };
    // WM_SETTINGCHANGE appears with different answers: the area name in lParam marks a theme
    // change, the code in wParam a font change. lParam may also be 0, which must not be read as a
    // string.
    const Case cases[] = {
        { "colorisation changed", WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0, true, false },
        { "theme changed", WM_THEMECHANGED, 0, 0, true, false },
        { "app mode switched", WM_SETTINGCHANGE, 0, area(L"ImmersiveColorSet"), true, false },
        { "other setting area", WM_SETTINGCHANGE, 0, area(L"Environment"), false, false },
        { "setting without area", WM_SETTINGCHANGE, 0, 0, false, false },
        { "fonts installed", WM_FONTCHANGE, 0, 0, false, true },
        { "interface font changed", WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, false, true },
        { "unrelated message", WM_SIZE, 0, 0, false, false },
    };
    for (const Case &c : cases) {
        check(isThemeChange(c.message, c.wParam, c.lParam) == c.theme
                && isFontChange(c.message, c.wParam, c.lParam) == c.font,
            std::string("system message: ") + c.name);
    }
}

void mediaKeys()
{
    // Builds the lParam of WM_APPCOMMAND: the high word holds the device in its top four bits and
    // the command below them. Play/pause is 14 and OEM is 0x1000, giving a high word of 0x100E.
    // The key-state word stays 0.
    const auto appCommand
        = [](int command, WORD device) { return MAKELPARAM(0, WORD(command) | device); };
    struct Case {
        const char *name;
        LPARAM lParam;
        MediaCommand expected;
    };
    // The device varies between key, mouse and OEM to show that its bits are masked off before the
    // command is compared. Commands outside the media set must give None.
    const Case cases[] = {
        { "play/pause key", appCommand(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_KEY),
            MediaCommand::PlayPause },
        { "play/pause from a remote (OEM)",
            appCommand(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_OEM), MediaCommand::PlayPause },
        { "play", appCommand(APPCOMMAND_MEDIA_PLAY, FAPPCOMMAND_KEY), MediaCommand::Play },
        { "pause", appCommand(APPCOMMAND_MEDIA_PAUSE, FAPPCOMMAND_KEY), MediaCommand::Pause },
        { "stop", appCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_KEY), MediaCommand::Stop },
        { "next track", appCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_KEY),
            MediaCommand::NextTrack },
        { "previous track from a mouse button",
            appCommand(APPCOMMAND_MEDIA_PREVIOUSTRACK, FAPPCOMMAND_MOUSE),
            MediaCommand::PreviousTrack },
        { "fast forward", appCommand(APPCOMMAND_MEDIA_FAST_FORWARD, FAPPCOMMAND_KEY),
            MediaCommand::FastForward },
        { "rewind", appCommand(APPCOMMAND_MEDIA_REWIND, FAPPCOMMAND_KEY), MediaCommand::Rewind },
        { "volume up stays with the system", appCommand(APPCOMMAND_VOLUME_UP, FAPPCOMMAND_KEY),
            MediaCommand::None },
        { "browser back is not a media key",
            appCommand(APPCOMMAND_BROWSER_BACKWARD, FAPPCOMMAND_MOUSE), MediaCommand::None },
    };
    for (const Case &c : cases)
        check(mediaCommandFromAppCommand(c.lParam) == c.expected,
            std::string("media key: ") + c.name);
}

// Replaces the brush of the window's class and reads it back from Windows, so the check does not
// rest on the return value alone.
void classBackground(HWND window)
{
    check(setClassBackground(window, kPageBackground), "class background: set");
    const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND));
    LOGBRUSH description {};
    // GetObjectW returns 0 for a handle that isn't a usable object, and the null test comes first.
    // The description is compared only after a successful read.
    const bool read = brush != nullptr && GetObjectW(brush, sizeof(description), &description) != 0;
    // RGB stores red in the lowest byte, so the COLORREF here is 0x0B0707 although the page colour
    // is written 0x07070B.
    check(read && description.lbStyle == BS_SOLID && description.lbColor == RGB(7, 7, 11),
        "class background: a solid brush of the page colour 0x07070B");
    // Wine has no compositor to cloak with; the call must still be harmless both ways.
    setCloaked(window, true);
    setCloaked(window, false);
}

// Looks up the resources in the running test executable itself, so the icon and manifest must be
// linked into this program too.
void resources()
{
    HINSTANCE self = GetModuleHandleW(nullptr);
    for (int size : { 16, 32, 48, 64, 128, 256 }) {
        auto *icon = static_cast<HICON>(
            LoadImageW(self, MAKEINTRESOURCEW(101), IMAGE_ICON, size, size, 0));
        // Zeroed so that the cleanup below finds null handles if loading the icon or reading its
        // info fails.
        ICONINFO info {};
        BITMAP bitmap {};
        const bool loaded = icon != nullptr && GetIconInfo(icon, &info)
            && GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap) != 0;
        check(loaded && bitmap.bmWidth == size && bitmap.bmHeight == size,
            "icon 101 has a " + std::to_string(size) + " px image");
        // GetIconInfo hands out new colour and mask bitmaps that the caller owns. They are deleted
        // here, apart from the icon itself.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (icon)
            DestroyIcon(icon);
    }
    // Type 24 is RT_MANIFEST, and id 1 is the manifest Windows uses when it starts an executable.
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    std::string manifest;
    if (found) {
        // The resource has no terminating null, so its size comes from SizeofResource. The memory
        // belongs to the module and is not freed. If nothing is found, the text stays empty and
        // the three checks below fail.
        const char *data = static_cast<const char *>(LockResource(LoadResource(self, found)));
        manifest.assign(data, SizeofResource(self, found));
    }
    check(
        manifest.find("level=\"asInvoker\"") != std::string::npos, "manifest: runs as the invoker");
    check(manifest.find(">PerMonitorV2<") != std::string::npos, "manifest: per-monitor DPI v2");
    check(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos,
        "manifest: Windows 10 supported");
}

} // namespace

// The tests that need no window run first. The window must outlive titleBarTheme and
// classBackground, which both work on its handle. The exit code is 1 as soon as one check has
// failed.
int main()
{
    commandLines();
    systemMessages();
    mediaKeys();
    HWND window = makeWindow();
    check(window != nullptr, "a top-level window can be created");
    titleBarTheme(window);
    classBackground(window);
    DestroyWindow(window);
    resources();
    std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "PASSED", failures);
    return failures ? 1 : 0;
}
