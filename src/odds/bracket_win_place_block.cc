#include "odds/bracket_win_place_block.h"

#include "run/fields.h"
#include "run/run.h"
#include "run/texts.h"

namespace torvik2pat {

// Placeholder until the block layout is read: consumes the block's lines.
void ReadBracketWinPlaceBlock(Run& run) {
  do {
    run.block_line = run.source.ReadLine();
  } while (FindText(run.block_line, kQuinellaOpener) == 0 &&
           FindText(run.block_line, kCurrentMarker) == 0 && !run.source.AtEnd());
}

}  // namespace torvik2pat
