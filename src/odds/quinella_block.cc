#include "odds/quinella_block.h"

#include "console/console.h"
#include "run/fields.h"
#include "run/run.h"
#include "run/texts.h"

namespace torvik2pat {

// Placeholder until the block layout is read: consumes the block's lines.
void ReadQuinellaBlock(Run& run) {
  run.console.SetColor(kWhite);
  std::string line;
  do {
    line = run.source.ReadLine();
  } while (FindText(line, kQuinellaEnd) == 0 && !run.source.AtEnd());
}

}  // namespace torvik2pat
