/*
 * Renders print jobs as readable text and compares such text with stored golden files. RenderJob
 * decodes the bytes and formats the result; MatchesGolden then either rewrites the file or
 * compares against it. Only on a mismatch are both texts split into lines and passed to LineDiff
 * for the failure message.
 */
#include "golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "escposview/decoder.h"
#include "escposview/text_format.h"
#include "support/temp_base_dir.h"

namespace {

// A final line break adds no line: "a" and "a\n" both give one entry. MatchesGolden relies on this
// to recognise texts that differ only there.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// A line diff from the longest common subsequence, unchanged runs cut to two
// lines of context.
std::string LineDiff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // common[i][j] is the length of the longest common subsequence of a from i on and b from j on.
    // The extra row and column of zeros stand for an exhausted side, and filling from the end lets
    // the walk below go forwards.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    struct Row {
        char mark;
        std::string text;
    };
    std::vector<Row> rows;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            rows.push_back({' ', a[i++]});
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            // Ties land here, so a replaced line shows its "+" row before its "-" row. The i == n
            // test must precede the table lookup, which would otherwise read past the last row.
            rows.push_back({'+', b[j++]});
        } else {
            rows.push_back({'-', a[i++]});
        }
    }
    const std::size_t context = 2;
    std::ostringstream out;
    bool skipped = false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        bool near_change = false;
        // The window runs from k - 2 to k + 2, cut off at both ends. The comparison with context
        // keeps the unsigned subtraction from wrapping on the first two rows.
        for (std::size_t d = (k >= context ? k - context : 0); d <= k + context && d < rows.size(); ++d) {
            near_change = near_change || rows[d].mark != ' ';
        }
        if (!near_change) {
            // Printed once per hidden run, however long it is.
            if (!skipped) out << "   ...\n";
            skipped = true;
            continue;
        }
        skipped = false;
        out << ' ' << rows[k].mark << ' ' << rows[k].text << '\n';
    }
    return out.str();
}

}  // namespace

std::string RenderJob(const std::string& bytes) {
    return qv::escposview::FormatText(qv::escposview::Decode(bytes));
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/golden/" + name + ".txt";
    const char* update = std::getenv("QV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        // Binary mode keeps line ends as they are in the text, and the temporary stream is closed
        // at the end of the statement.
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    // Tells a missing file from an empty one, so that a new test gets the hint on how to create
    // its file.
    std::ifstream probe(path);
    if (!probe) {
        return ::testing::AssertionFailure()
               << "no golden file " << path << " (QV_UPDATE_GOLDEN=1 writes it); actual:\n"
               << actual;
    }
    const std::string expected = ReadFileText(path);
    if (expected == actual) return ::testing::AssertionSuccess();
    const auto expected_lines = SplitLines(expected);
    const auto actual_lines = SplitLines(actual);
    return ::testing::AssertionFailure()
           << path << " differs (- golden, + actual; QV_UPDATE_GOLDEN=1 rewrites it):\n"
           << (expected_lines == actual_lines ? "only the final line break differs\n"
                                              : LineDiff(expected_lines, actual_lines));
}
