// What rows 19 and 20 of the error screen say, by how far the pass had come.
#include "run/screens.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/error.h"

namespace torvik2pat {
namespace {

RunError WithLine(RunError error, int line, const std::string& unwritten) {
  error.set_line(line);
  error.set_unwritten_target(unwritten);
  return error;
}

TEST(ErrorDetailRowsTest, WhatFailedInOneOrTwoRows) {
  using Stage = PassContext::Stage;
  const PassContext converting;
  PassContext opening_odd_answer;
  opening_odd_answer.stage = Stage::kOpening;
  opening_odd_answer.four_digits = false;
  PassContext handing_over;
  handing_over.stage = Stage::kHandingOver;
  handing_over.files = 72;
  struct {
    const char* label;
    RunError error;
    PassContext context;
    std::vector<std::string> rows;
  } cases[] = {
      // nif1224.jraの16行目: 数値が大きすぎます (uo-06811.jra未更新)
      {"one row",
       WithLine(RunError(6, "nif1224.jra"), 16, "uo-06811.jra"),
       converting,
       {"nif1224.jra\x82\xCC"
        "16\x8D\x73\x96\xDA: \x90\x94\x92\x6C\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC"
        "\x82\xDC\x82\xB7 (uo-06811.jra\x96\xA2\x8D\x58\x90\x56)"}},
      // Too long for one row: the target left as it was goes to row 20,
      // whole.
      // nif1224.jraの12345行目: パスまたはファイルにアクセスできません
      // (uo-06511.jra未更新)
      {"two rows",
       WithLine(RunError(75, "nif1224.jra"), 12345, "uo-06511.jra"),
       converting,
       {"nif1224.jra\x82\xCC"
        "12345\x8D\x73\x96\xDA: \x83\x70\x83\x58\x82\xDC\x82\xBD\x82\xCD\x83\x74\x83\x40"
        "\x83\x43\x83\x8B\x82\xC9\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xC5\x82\xAB\x82\xDC"
        "\x82\xB9\x82\xF1",
        "(uo-06511.jra\x96\xA2\x8D\x58\x90\x56)"}},
      // nif12.jra: ファイルが見つかりません 月日を4桁で入力してください(例 1224)
      {"expected form",
       RunError(53, "nif12.jra", ENOENT),
       opening_odd_answer,
       {"nif12.jra: \x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9"
        "\x82\xE8\x82\xDC\x82\xB9\x82\xF1 \x8C\x8E\x93\xFA\x82\xF0"
        "4\x8C\x85\x82\xC5\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
        "\x82\xA2(\x97\xE1 1224)"}},
      // The same error while converting names no form.
      {"no form after the open",
       RunError(53, "nif12.jra", ENOENT),
       converting,
       {"nif12.jra: \x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9"
        "\x82\xE8\x82\xDC\x82\xB9\x82\xF1"}},
      // 変換は終わりました(72ファイル)｡mkb が見つかりません
      {"mkb missing",
       RunError(53, "mkb", ENOENT),
       handing_over,
       {"\x95\xCF\x8A\xB7\x82\xCD\x8F\x49\x82\xED\x82\xE8\x82\xDC\x82\xB5\x82\xBD(72"
        "\x83\x74\x83\x40\x83\x43\x83\x8B)\xA1mkb \x82\xAA\x8C\xA9\x82\xC2\x82\xA9"
        "\x82\xE8\x82\xDC\x82\xB9\x82\xF1"}},
      // MKB に実行の許可がありません (chmod +x MKB)
      {"mkb not executable",
       RunError(75, "MKB", EACCES),
       handing_over,
       {"MKB \x82\xC9\x8E\xC0\x8D\x73\x82\xCC\x8B\x96\x89\xC2\x82\xAA\x82\xA0\x82\xE8"
        "\x82\xDC\x82\xB9\x82\xF1 (chmod +x MKB)"}},
      // mkb that cannot start otherwise: the meaning of 75.
      // MKB: パスまたはファイルにアクセスできません
      {"mkb not startable",
       RunError(75, "MKB", ENOEXEC),
       handing_over,
       {"MKB: \x83\x70\x83\x58\x82\xDC\x82\xBD\x82\xCD\x83\x74\x83\x40\x83\x43\x83\x8B"
        "\x82\xC9\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorDetailRows(c.error, c.context), c.rows) << c.label;
  }
}

}  // namespace
}  // namespace torvik2pat
