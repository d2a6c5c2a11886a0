// The Shift-JIS texts of the terminal run's screens, each beside its
// readable form.
#ifndef TORVIK2PAT_RUN_SCREEN_TEXTS_H_
#define TORVIK2PAT_RUN_SCREEN_TEXTS_H_

#include <string_view>

namespace torvik2pat {

// --- Title and status screens ---
// "TORVIK ->PAT" (12 bytes): title line, row 14
inline constexpr std::string_view kTitleText = "TORVIK ->PAT";
// "オッズﾌｫｰﾏｯﾄ 変換" (17 bytes): title line, row 6
inline constexpr std::string_view kSubtitleText =
    "\x83\x49\x83\x62\x83\x59\xCC\xAB\xB0\xCF\xAF\xC4 \x95\xCF\x8A\xB7";
// "TORVIK" (6 bytes): first word of the title line
inline constexpr std::string_view kTorvikWord = "TORVIK";
// "PAT" (3 bytes): last word of the title line
inline constexpr std::string_view kPatWord = "PAT";
// "File Name(NIF****.JRA): " (24 bytes): date prompt
inline constexpr std::string_view kDatePrompt = "File Name(NIF****.JRA): ";
// "TORVIKオッズ検索中!!" (20 bytes): status line while the file is read
inline constexpr std::string_view kSearchingMessage =
    "TORVIK\x83\x49\x83\x62\x83\x59\x8C\x9F\x8D\xF5\x92\x86!!";
// "「馬券購入支援ソフト」 読み込み中･･････" (39 bytes): before the hand-over to mkb
inline constexpr std::string_view kLoadingMessage =
    "\x81\x75\x94\x6E\x8C\x94\x8D\x77\x93\xFC\x8E\x78\x89\x87\x83\x5C\x83\x74\x83\x67\x81\x76 "
    "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86\xA5\xA5\xA5\xA5\xA5\xA5";
// "  フアイルが有りません｡  " (25 bytes): error 53
inline constexpr std::string_view kFileNotFoundMessage =
    "  \x83\x74\x83\x41\x83\x43\x83\x8B\x82\xAA\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1\xA1  ";
// "エラーです。Error No:" (21 bytes): any other error, before its number
inline constexpr std::string_view kErrorMessage =
    "\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42"
    "Error No:";
// "何かのキーを押すと再開します｡(End=[ 0 ])" (40 bytes): error screen key prompt
inline constexpr std::string_view kRestartPrompt =
    "\x89\xBD\x82\xA9\x82\xCC\x83\x4C\x81\x5B\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x8D\xC4\x8A\x4A\x82"
    "\xB5\x82\xDC\x82\xB7\xA1(End=[ 0 ])";

// --- Race banner ---
// "「第" (4 bytes): before the meeting number
inline constexpr std::string_view kBannerOpen = "\x81\x75\x91\xE6";
// " R」" (4 bytes): after the race number
inline constexpr std::string_view kBannerClose = " R\x81\x76";

// --- Error details and warnings ---
// "  レースが有りません｡  " (23 bytes): in the place of the file-not-found message when a source
// holds no race
inline constexpr std::string_view kNoRaceMessage =
    "  \x83\x8C\x81\x5B\x83\x58\x82\xAA\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1\xA1  ";
// "の" (2 bytes): error detail, row 19: between the file and its line number
inline constexpr std::string_view kLineNumberOpen = "\x82\xCC";

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_SCREEN_TEXTS_H_
