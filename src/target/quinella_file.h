// The "uo-" target file of a race: quinella odds of the 153 horse pairs.
#ifndef TORVIK2PAT_TARGET_QUINELLA_FILE_H_
#define TORVIK2PAT_TARGET_QUINELLA_FILE_H_

namespace torvik2pat {

struct Run;

// Opens the file, then shows its name at row 12, column 34 (white; row 14 is
// not touched), and writes its 1062 bytes: the target header, 13 spaces,
// RunnerCount by "##", the 153 quinella fields of 6 bytes from
// run.tables.quinella_list and one space. A field is the entry's number by
// "####.#" when above 0, "  ﾄﾘｹｼ" when the text is exactly that, else 6
// spaces.
//
// Sets the numbers of quinella_list to 0; their texts, the matrix and
// runner_count stay. Raises RunError: the numbers of OpenTargetFile (before
// the name is shown) and of writing (61 full disk); the file is then not
// written and an older one stays.
void WriteQuinellaFile(Run& run);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TARGET_QUINELLA_FILE_H_
