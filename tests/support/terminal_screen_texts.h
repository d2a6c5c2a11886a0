// What the terminal run shows, as a user reads it on a UTF-8 terminal:
// written out here, apart from the program's own texts, so that a change to
// one of those fails the tests that look for it on the screen.
#ifndef TORVIK2PAT_TESTS_SUPPORT_TERMINAL_SCREEN_TEXTS_H_
#define TORVIK2PAT_TESTS_SUPPORT_TERMINAL_SCREEN_TEXTS_H_

namespace torvik2pat {

// The title screen: the title and subtitle in the box, the prompt on row 10.
inline constexpr const char* kTitle = "TORVIK ->PAT";
inline constexpr const char* kSubtitle = "オッズﾌｫｰﾏｯﾄ 変換";
inline constexpr const char* kPrompt = "File Name(NIF****.JRA): ";
// The error screen: the missing odds file on row 12, the key prompt on row
// 17 (column 20).
inline constexpr const char* kFileMissing = "  フアイルが有りません｡  ";
inline constexpr const char* kKeyPrompt = "何かのキーを押すと再開します｡(End=[ 0 ])";
// The loading screen before the hand-over.
inline constexpr const char* kLoading = "「馬券購入支援ソフト」 読み込み中･･････";
// The last row of a terminal smaller than 80 x 25.
inline constexpr const char* kSizeNotice = "端末の大きさを80×25以上にしてください";
// The same where "×" may take two columns (the Windows console).
inline constexpr const char* kSizeNoticeInAscii = "端末の大きさを80x25以上にしてください";

// Entering and leaving the alternate screen (xterm): curses mode begins and
// ends.
inline constexpr const char* kEnterCursesScreen = "\x1b[?1049h";
inline constexpr const char* kLeaveCursesScreen = "\x1b[?1049l";

// Terminal colour indexes (ANSI order).
inline constexpr int kTermRed = 1;
inline constexpr int kTermYellow = 3;
inline constexpr int kTermMagenta = 5;
inline constexpr int kTermCyan = 6;
inline constexpr int kTermWhite = 7;

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_TERMINAL_SCREEN_TEXTS_H_
