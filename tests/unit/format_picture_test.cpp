// The picture's text area: a symbol matrix drawn into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "eval/eval.h"
#include "parser/parser.h"
#include "workspace_fixture.h"

namespace {

// A matrix of the named symbols in slot vx.
void Syms(i64 vx, i64 rows, i64 cols, std::vector<const char*> names) {
    vtable[vx] = val_item{};
    vtable[vx].type = TSYM;
    ASSERT_EQ(Updatead0(vx, TSYM, 2, rows * cols), 0);
    vtable[vx].dim0 = rows;
    vtable[vx].dim1 = cols;
    i64* ids = (i64*)getptV(&vtable[vx]);
    for (size_t k = 0; k < names.size(); k++) ids[k] = getsymbol(names[k]);
}

class FormatPicture : public FreshWorkspace {
protected:
    std::vector<char> area = std::vector<char>(MAXTXTOPT, '#');
    void SetUp() override {
        FreshWorkspace::SetUp();
        vtable[SLOT_PP] = val_item{TINT, 0, 10, 0, 0, 1, 0, nullptr};
        GenP(area.data());
    }
    void TearDown() override { GM_free(); }
};

TEST_F(FormatPicture, SymbolMatrix) {
    Syms(20, 2, 2, {"a", "bc", "def", "g"});
    chrnum = 0;
    EXPECT_EQ(OutputLoopSym(20), 0);
    EXPECT_EQ(std::string(area.data()), "`a   `bc\n`def `g ");
    EXPECT_EQ(genptr, area.data() + 17);
    EXPECT_EQ(chrnum, 20);
    // A matrix that would pass the area's capacity puts the cursor back.
    chrnum = MAXTXTOPT - 10;
    EXPECT_EQ(OutputLoopSym(20), 33);
    EXPECT_EQ(genptr, area.data());
    chrnum = 0;
}

}  // namespace
