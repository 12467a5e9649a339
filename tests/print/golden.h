#pragma once
#include <gtest/gtest.h>

#include <string>

// Golden files live in tests/data/golden/<name>.txt and hold what escpos-view
// makes of a job's bytes, so a reviewer reads a receipt, not hex.
//
// To rewrite them after an intended layout change, run the suite with
// QV_UPDATE_GOLDEN=1 in the environment, e.g.
//   QV_UPDATE_GOLDEN=1 ctest --test-dir build -L print
// then review the change with `git diff tests/data/golden`.

// The readable text of an ESC/POS byte stream.
std::string RenderJob(const std::string& bytes);

// Success when `actual` equals the golden file; otherwise a line diff
// ("-" golden, "+" actual). Rewrites the file when QV_UPDATE_GOLDEN=1.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual);
