// Execute of a text: the value of the text's last statement becomes the
// execute's own result, and the temporary it was made in keeps no block
// once it is copied, at the top level and in a function body alike.
#include <gtest/gtest.h>

#include <vector>

#include "dict_support.h"
#include "parser/parser.h"
#include "values/blocks.h"
#include "workspace_fixture.h"

namespace {

i64 LargeCount() {
    std::vector<data_block> blocks;
    LargeBlocks(blocks);
    return static_cast<i64>(blocks.size());
}

class EvalExecute : public FreshWorkspace {};

// 100000 integers are a large block; y+1 is made in a temporary of the text.
TEST_F(EvalExecute, TheTextsTemporaryGoesOnceItsValueIsCopied) {
    ASSERT_EQ(RunLine("y<-!100000"), 0);
    i64 before = LargeCount();
    ASSERT_EQ(RunLine("z<-!.'y+1'"), 0);
    EXPECT_EQ(LargeCount(), before + 1);  // z's own, and nothing else
    ASSERT_EQ(RunLine("r<-+/z-y"), 0);
    EXPECT_EQ(Variable("r")->dim0, 100000);
}

TEST_F(EvalExecute, AFunctionsExecutedTextLeavesNoBlockBehind) {
    char name[NAMESIZE];
    ASSERT_EQ(FnShotLine("f: a<-!.'y+1';a}", name), 0);  // z<-f;a
    ASSERT_EQ(RunLine("y<-!100000"), 0);
    i64 before = LargeCount();
    ASSERT_EQ(RunLine("w<-f"), 0);
    EXPECT_EQ(LargeCount(), before + 1);  // w's own
    ASSERT_EQ(RunLine("r<-+/w-y"), 0);
    EXPECT_EQ(Variable("r")->dim0, 100000);
}

}  // namespace
