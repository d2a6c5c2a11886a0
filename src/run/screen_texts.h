// The Shift-JIS texts of the terminal run's screens, each beside its
// readable form: the titles, the messages, and the words of rows 19 and 20
// (what failed, the warnings, the summary before the hand-over).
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

// --- Row 19: the meaning of an error number ---
// "不正な関数呼び出しです" (22 bytes): 5
inline constexpr std::string_view kIllegalFunctionCallWords =
    "\x95\x73\x90\xB3\x82\xC8\x8A\xD6\x90\x94\x8C\xC4\x82\xD1\x8F\x6F\x82\xB5\x82\xC5\x82\xB7";
// "数値が大きすぎます" (18 bytes): 6
inline constexpr std::string_view kOverflowWords =
    "\x90\x94\x92\x6C\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7";
// "メモリが足りません" (18 bytes): 7
inline constexpr std::string_view kOutOfMemoryWords =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "ファイルが見つかりません" (24 bytes): 53
inline constexpr std::string_view kFileNotFoundWords =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1";
// "ファイルは既に開いています" (26 bytes): 55
inline constexpr std::string_view kFileAlreadyOpenWords =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x8A\xF9\x82\xC9\x8A\x4A\x82\xA2\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB7";
// "入出力エラーです" (16 bytes): 57
inline constexpr std::string_view kDeviceIoErrorWords =
    "\x93\xFC\x8F\x6F\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7";
// "ディスクがいっぱいです" (22 bytes): 61
inline constexpr std::string_view kDiskFullWords =
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7";
// "ブロックが途中で切れています" (28 bytes): 62
inline constexpr std::string_view kInputPastEndWords =
    "\x83\x75\x83\x8D\x83\x62\x83\x4E\x82\xAA\x93\x72\x92\x86\x82\xC5\x90\xD8\x82\xEA\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB7";
// "ファイル名が正しくありません" (28 bytes): 64
inline constexpr std::string_view kBadFileNameWords =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1";
// "アクセスが許可されていません" (28 bytes): 70
inline constexpr std::string_view kPermissionDeniedWords =
    "\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xAA\x8B\x96\x89\xC2\x82\xB3\x82\xEA\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB9\x82\xF1";
// "パスまたはファイルにアクセスできません" (38 bytes): 75
inline constexpr std::string_view kPathFileAccessErrorWords =
    "\x83\x70\x83\x58\x82\xDC\x82\xBD\x82\xCD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9\x83\x41"
    "\x83\x4E\x83\x5A\x83\x58\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// "パスが見つかりません" (20 bytes): 76
inline constexpr std::string_view kPathNotFoundWords =
    "\x83\x70\x83\x58\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "このファイルにはレースが有りません" (34 bytes): a source without a race
inline constexpr std::string_view kNoRaceWords =
    "\x82\xB1\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9\x82\xCD\x83\x8C\x81\x5B\x83\x58"
    "\x82\xAA\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "エラーです" (10 bytes): a number without a meaning of its own
inline constexpr std::string_view kOtherErrorWords = "\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7";

// --- Rows 19 and 20: warnings, the hand-over, the date answer ---
// "(レース見出しなし)" (18 bytes): a warning before the first race header line
inline constexpr std::string_view kNoRaceHeaderLabel =
    "(\x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x82\xC8\x82\xB5)";
// "競馬場コードなし" (16 bytes): after the race
inline constexpr std::string_view kNoCourseCodeWarning =
    "\x8B\xA3\x94\x6E\x8F\xEA\x83\x52\x81\x5B\x83\x68\x82\xC8\x82\xB5";
// "馬連に"==="なし｡" (16 bytes): after the race, before the lines it ran over
inline constexpr std::string_view kOverranWarningOpen =
    "\x94\x6E\x98\x41\x82\xC9\"===\"\x82\xC8\x82\xB5\xA1";
// "を読み越し(ファイルなし)" (24 bytes): after the lines a quinella block ran over
inline constexpr std::string_view kOverranWarningClose =
    "\x82\xF0\x93\xC7\x82\xDD\x89\x7A\x82\xB5(\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC8\x82\xB5)";
// "ブロック" (8 bytes): a marker line a quinella block ran over
inline constexpr std::string_view kBlockWord = "\x83\x75\x83\x8D\x83\x62\x83\x4E";
// "、" (2 bytes): between the lines a quinella block ran over
inline constexpr std::string_view kListSeparator = "\x81\x41";
// "レース見出しより前にブロック" (28 bytes)
inline constexpr std::string_view kBlockBeforeRaceWarning =
    "\x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x82\xE6\x82\xE8\x91\x4F\x82\xC9\x83\x75"
    "\x83\x8D\x83\x62\x83\x4E";
// "値" (2 bytes): before a value too wide for its field
inline constexpr std::string_view kValueWord = "\x92\x6C";
// "は欄に収まらず" (14 bytes): after the value, before what was written for it
inline constexpr std::string_view kTooWideWarning =
    "\x82\xCD\x97\x93\x82\xC9\x8E\xFB\x82\xDC\x82\xE7\x82\xB8";
// "2度目の書き込み｡後のファイルで置き換え" (38 bytes): after the target file
inline constexpr std::string_view kWrittenTwiceWarning =
    "2\x93\x78\x96\xDA\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\xA1\x8C\xE3\x82\xCC\x83\x74"
    "\x83\x40\x83\x43\x83\x8B\x82\xC5\x92\x75\x82\xAB\x8A\xB7\x82\xA6";
// "警告" (4 bytes): before the number of warnings
inline constexpr std::string_view kWarningCountOpen = "\x8C\x78\x8D\x90";
// "件" (2 bytes): after it
inline constexpr std::string_view kWarningCountClose = "\x8C\x8F";
// "未更新" (6 bytes): after a target file that an error left as it was
inline constexpr std::string_view kNotUpdatedWord = "\x96\xA2\x8D\x58\x90\x56";
// " に実行の許可がありません (chmod +x " (36 bytes): between the name of mkb and its name again
inline constexpr std::string_view kNoExecutePermission =
    " \x82\xC9\x8E\xC0\x8D\x73\x82\xCC\x8B\x96\x89\xC2\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1 (chmod +x ";
// "変換は終わりました(" (19 bytes): mkb missing after a whole conversion: before the files written
inline constexpr std::string_view kConversionDone =
    "\x95\xCF\x8A\xB7\x82\xCD\x8F\x49\x82\xED\x82\xE8\x82\xDC\x82\xB5\x82\xBD(";
// "ファイル)｡" (10 bytes): after them, before the name of mkb
inline constexpr std::string_view kConversionDoneFiles = "\x83\x74\x83\x40\x83\x43\x83\x8B)\xA1";
// " が見つかりません" (17 bytes): after the name of mkb
inline constexpr std::string_view kProgramNotFound =
    " \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "月日を4桁で入力してください(例 1224)" (36 bytes): after the error of a source whose answer is
// not four digits
inline constexpr std::string_view kDateFormHint =
    "\x8C\x8E\x93\xFA\x82\xF0"
    "4\x8C\x85\x82\xC5\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2(\x97\xE1"
    " 1224)";
// "レース" (6 bytes): summary: after the number of races
inline constexpr std::string_view kRacesWord = "\x83\x8C\x81\x5B\x83\x58";
// "ファイル" (8 bytes): after the number of files written
inline constexpr std::string_view kFilesWord = "\x83\x74\x83\x40\x83\x43\x83\x8B";
// "最終オッズ" (10 bytes): summary: after the last odds time of a day whose
// odds are all final
inline constexpr std::string_view kFinalOddsWord = "\x8D\xC5\x8F\x49\x83\x49\x83\x62\x83\x59";
// "～" (2 bytes): between the earliest and the latest odds time
inline constexpr std::string_view kTimeRangeMark = "\x81\x60";
// "今回書いていない zo-/uo- ファイル " (34 bytes): before their number
inline constexpr std::string_view kOtherTargetsOpen =
    "\x8D\xA1\x89\xF1\x8F\x91\x82\xA2\x82\xC4\x82\xA2\x82\xC8\x82\xA2 zo-/uo- \x83\x74\x83\x40"
    "\x83\x43\x83\x8B ";
// "個" (2 bytes): after it
inline constexpr std::string_view kOtherTargetsClose = "\x8C\xC2";

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_SCREEN_TEXTS_H_
