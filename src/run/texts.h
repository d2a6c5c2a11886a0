// The system's own Shift-JIS texts, each beside its readable form.
//
// Every text the program shows, writes or looks for in a source line stands
// here once. The bytes are what the screen, the source file and the target
// files hold; the terminal converts them for display, target files get them
// as they are.
#ifndef TORVIK2PAT_RUN_TEXTS_H_
#define TORVIK2PAT_RUN_TEXTS_H_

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
// "回" (2 bytes): after the meeting number
inline constexpr std::string_view kBannerMeeting = "\x89\xF1";
// "日目" (4 bytes): after the day number
inline constexpr std::string_view kBannerDay = "\x93\xFA\x96\xDA";
// " R」" (4 bytes): after the race number
inline constexpr std::string_view kBannerClose = " R\x81\x76";

// --- Markers of the odds source file ---
// "Ｒ" (2 bytes): race header line: first one at byte 18
inline constexpr std::string_view kRaceMark = "\x82\x71";
// "-１-" (4 bytes): line before a bracket and win/place block
inline constexpr std::string_view kBlockMarker = "-\x82\x50-";
// "１番" (4 bytes): last line of a block when a quinella block follows
inline constexpr std::string_view kQuinellaOpener = "\x82\x50\x94\xD4";
// "現在" (4 bytes): odds time "as of now"; also ends a block
inline constexpr std::string_view kCurrentMarker = "\x8C\xBB\x8D\xDD";
// "===" (3 bytes): line that ends a quinella block
inline constexpr std::string_view kQuinellaEnd = "===";
// "ﾄﾘｹｼ" (4 bytes): scratched horse or pair
inline constexpr std::string_view kScratchMark = "\xC4\xD8\xB9\xBC";
// " ﾄﾘｹｼ" (5 bytes): scratch mark in a 5-byte field
inline constexpr std::string_view kBracketScratch = " \xC4\xD8\xB9\xBC";
// "  ﾄﾘｹｼ" (6 bytes): scratch mark in a 6-byte field
inline constexpr std::string_view kQuinellaScratch = "  \xC4\xD8\xB9\xBC";
// " ﾄﾘｹｼ ﾄﾘｹｼ ﾄﾘｹｼ" (15 bytes): scratched horse record, after its number
inline constexpr std::string_view kHorseScratch =
    " \xC4\xD8\xB9\xBC \xC4\xD8\xB9\xBC \xC4\xD8\xB9\xBC";

// --- Race class suffix rule ---
// "万" (2 bytes): class field ending: append kShita
inline constexpr std::string_view kMan = "\x96\x9C";
// "下" (2 bytes)
inline constexpr std::string_view kShita = "\x89\xBA";
// "０" (2 bytes): class field ending: append kManShita
inline constexpr std::string_view kZenkakuZero = "\x82\x4F";
// "万下" (4 bytes)
inline constexpr std::string_view kManShita = "\x96\x9C\x89\xBA";

// --- Racecourses ---
// "札幌" (4 bytes)
inline constexpr std::string_view kSapporo = "\x8E\x44\x96\x79";
// "函館" (4 bytes)
inline constexpr std::string_view kHakodate = "\x94\x9F\x8A\xD9";
// "福島" (4 bytes)
inline constexpr std::string_view kFukushima = "\x95\x9F\x93\x87";
// "新潟" (4 bytes)
inline constexpr std::string_view kNiigata = "\x90\x56\x8A\x83";
// "東京" (4 bytes)
inline constexpr std::string_view kTokyo = "\x93\x8C\x8B\x9E";
// "中山" (4 bytes)
inline constexpr std::string_view kNakayama = "\x92\x86\x8E\x52";
// "中京" (4 bytes)
inline constexpr std::string_view kChukyo = "\x92\x86\x8B\x9E";
// "京都" (4 bytes)
inline constexpr std::string_view kKyoto = "\x8B\x9E\x93\x73";
// "阪神" (4 bytes)
inline constexpr std::string_view kHanshin = "\x8D\xE3\x90\x5F";
// "小倉" (4 bytes)
inline constexpr std::string_view kKokura = "\x8F\xAC\x91\x71";

// --- Target file header ---
// "TORVIKodds" (10 bytes): header bytes 6-15
inline constexpr std::string_view kOddsMark = "TORVIKodds";
// "                     ＜資金配分計算用オッズ＞" (45 bytes): header bytes 83-127
inline constexpr std::string_view kHeaderCaption =
    "                     "
    "\x81\x83\x8E\x91\x8B\xE0\x94\x7A\x95\xAA\x8C\x76\x8E\x5A\x97\x70\x83\x49\x83\x62\x83\x59\x81"
    "\x84";

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_TEXTS_H_
