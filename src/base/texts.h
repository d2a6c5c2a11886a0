// The system's own Shift-JIS texts that the conversion uses, each beside its
// readable form: the markers it looks for in source lines, the racecourse
// names, and what it writes into the target files. The bytes are what the
// source and the target files hold. (The texts of the terminal run's screens
// stand with the screens, in run/screen_texts.h.)
#ifndef TORVIK2PAT_BASE_TEXTS_H_
#define TORVIK2PAT_BASE_TEXTS_H_

#include <string_view>

namespace torvik2pat {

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

// --- Race words ---
// "回" (2 bytes): after the meeting number
inline constexpr std::string_view kMeetingSuffix = "\x89\xF1";
// "日目" (4 bytes): after the day number
inline constexpr std::string_view kDaySuffix = "\x93\xFA\x96\xDA";

// "行目" (4 bytes): after a line number
inline constexpr std::string_view kLineSuffix = "\x8D\x73\x96\xDA";

// --- Target file header ---
// "TORVIKodds" (10 bytes): header bytes 6-15
inline constexpr std::string_view kOddsMark = "TORVIKodds";
// "                     ＜資金配分計算用オッズ＞" (45 bytes): header bytes 83-127
inline constexpr std::string_view kHeaderCaption =
    "                     "
    "\x81\x83\x8E\x91\x8B\xE0\x94\x7A\x95\xAA\x8C\x76\x8E\x5A\x97\x70\x83\x49\x83\x62\x83\x59\x81"
    "\x84";

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_TEXTS_H_
