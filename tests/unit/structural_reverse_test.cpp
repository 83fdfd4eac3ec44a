// Reverse and rotate called directly: every axis form, lists, and the
// errors of rotate.
#include "structural_support.h"

using V = std::vector<i64>;

// For the data 0 to 23 in shape 2 3 4, a result starting 3 2 means each run of 4 was reversed, 12
// 13 means the two planes of 12 were swapped, and 8 9 means the three rows of 4 in each plane were
// reversed (row 2 starts at 8); code 90 gives the same result as 34.
TEST_F(Structural, ReverseRank3EveryAxis) {
    V data(24);
    for (i64 k = 0; k < 24; k++) data[k] = k;
    // Only the first two elements are checked, since they are enough to tell which axis was
    // reversed.
    struct Case {
        i64 code;
        i64 first;   // element 0 of the result
        i64 second;  // element 1
    } cases[] = {{34, 3, 2}, {38, 12, 13}, {89, 8, 9}, {90, 3, 2}};
    for (const Case& c : cases) {
        // A is rebuilt from the same 0 to 23 data before each call.
        Ints(A, {2, 3, 4}, data);
        ASSERT_EQ(PfRevers(c.code, RES, -1, A), 0) << c.code;
        EXPECT_EQ(Shape(RES), (V{2, 3, 4}));
        V w = WordsOf(RES);
        EXPECT_EQ(w[0], c.first) << c.code;
        EXPECT_EQ(w[1], c.second) << c.code;
    }
    // Code 91 is refused with 30 for the same rank 3 argument.
    EXPECT_EQ(PfRevers(91, RES, -1, A), 30);
}

// On a 2 by 3 matrix, code 89 reverses each row just as 34 does, while 38 swaps the two rows.
TEST_F(Structural, ReverseMatrixAxes) {
    Ints(A, {2, 3}, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(PfRevers(34, RES, -1, A), 0);
    EXPECT_EQ(WordsOf(RES), (V{3, 2, 1, 6, 5, 4}));
    ASSERT_EQ(PfRevers(38, RES, -1, A), 0);
    EXPECT_EQ(WordsOf(RES), (V{4, 5, 6, 1, 2, 3}));
    ASSERT_EQ(PfRevers(89, RES, -1, A), 0);
    EXPECT_EQ(WordsOf(RES), (V{3, 2, 1, 6, 5, 4}));
}

// The list holds a scalar 1, the vector 2 3 and the character "x"; reversing it puts the character
// first, and the item 2 3 gets new data rather than sharing the source's.
TEST_F(Structural, ReverseAndRotateListsCopyItems) {
    Ints(A, {}, {1});
    Ints(B, {2}, {2, 3});
    Chars(C, {1}, "x");
    List(23, {A, B, C});
    ASSERT_EQ(PfRevers(34, RES, -1, 23), 0);
    EXPECT_EQ(Item(RES, 0)->type, TCHAR);
    EXPECT_EQ(WordsOf(Item(RES, 1)), (V{2, 3}));
    EXPECT_NE(Item(RES, 1)->data, Item(23, 1)->data);
    Ints(A, {}, {1});
    // Rotating the list by 1 moves its first item, the scalar 1, to the end.
    ASSERT_EQ(PfRotate(35, RES, -1, A, -1, 23), 0);
    EXPECT_EQ(WordsOf(Item(RES, 0)), (V{2, 3}));
    EXPECT_EQ(Item(RES, 1)->type, TCHAR);
    EXPECT_EQ(WordsOf(Item(RES, 2)), V{1});
}

// The count wraps around the length: 7 on 5 elements acts as 2, and -1 moves the last element to
// the front.
TEST_F(Structural, RotateVectorCounts) {
    struct Case {
        i64 count;
        V want;
    } cases[] = {{1, {2, 3, 4, 5, 1}},
                 {-1, {5, 1, 2, 3, 4}},
                 {7, {3, 4, 5, 1, 2}},
                 {0, {1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        Ints(A, {}, {c.count});
        Ints(B, {5}, {1, 2, 3, 4, 5});
        ASSERT_EQ(PfRotate(35, RES, -1, A, -1, B), 0);
        EXPECT_EQ(WordsOf(RES), c.want) << c.count;
    }
}

TEST_F(Structural, RotateMatrixLines) {
    Ints(B, {2, 3}, {1, 2, 3, 4, 5, 6});
    // A count vector gives one count per row: row 0 turns by 0 and row 1 by 1, so 4 5 6 becomes 5
    // 6 4.
    Ints(A, {2}, {0, 1});
    ASSERT_EQ(PfRotate(35, RES, -1, A, -1, B), 0);
    EXPECT_EQ(WordsOf(RES), (V{1, 2, 3, 5, 6, 4}));
    Ints(A, {}, {1});
    ASSERT_EQ(PfRotate(39, RES, -1, A, -1, B), 0);
    EXPECT_EQ(WordsOf(RES), (V{4, 5, 6, 1, 2, 3}));
}

// Three counts for two rows returns 3, a character count returns 1, and a rank 2 count against a
// vector returns 2; codes 98 and 39 return 30 where code 35 accepts the same scalar and returns 5
// unchanged.
TEST_F(Structural, RotateErrors) {
    Ints(B, {2, 3}, {1, 2, 3, 4, 5, 6});
    Ints(A, {3}, {1, 2, 3});
    EXPECT_EQ(PfRotate(35, RES, -1, A, -1, B), 3);
    Chars(A, {}, "a");
    EXPECT_EQ(PfRotate(35, RES, -1, A, -1, B), 1);
    Ints(A, {2, 2}, {1, 1, 1, 1});
    Ints(B, {3}, {1, 2, 3});
    EXPECT_EQ(PfRotate(35, RES, -1, A, -1, B), 2);
    Ints(A, {}, {1});
    Ints(B, {2, 3, 4}, V(24, 0));
    EXPECT_EQ(PfRotate(98, RES, -1, A, -1, B), 30);
    Ints(B, {}, {5});
    EXPECT_EQ(PfRotate(39, RES, -1, A, -1, B), 30);
    ASSERT_EQ(PfRotate(35, RES, -1, A, -1, B), 0);
    EXPECT_EQ(WordsOf(RES), V{5});
}

// Only the first n counts are checked, and -2 is not null; when a null is found, errchk is set and
// the words name the function.
TEST_F(Structural, NullCountsRefusedWithWords) {
    const V none{1, -2, 0}, one{1, INULL, 0};
    EXPECT_EQ(RefuseNullCounts(none.data(), 3, "take ^."), 0);
    EXPECT_EQ(RefuseNullCounts(one.data(), 2, "take ^."), E_DOMAIN);
    EXPECT_EQ(errchk, E_DOMAIN);
    EXPECT_STREQ(ErrWords(E_DOMAIN), "domain error: take ^. takes no null count");
    EXPECT_EQ(RefuseNullCounts(one.data(), 1, "take ^."), 0);  // the null lies past the counts
    // This drops the words left by the refused take so that they are gone before the rotate cases
    // run.
    ErrForget();
    struct Case {
        i64 code;
        const char* words;
    } cases[] = {{35, "domain error: rotate $ takes no null count"},
                 {39, "domain error: rotate $. takes no null count"},
                 {94, "domain error: rotate $ takes no null count"}};
    for (const Case& c : cases) {
        Ints(A, {2}, {1, INULL});
        Ints(B, {2, 2}, {1, 2, 3, 4});
        EXPECT_EQ(PfRotate(c.code, RES, -1, A, -1, B), E_DOMAIN) << c.code;
        EXPECT_STREQ(ErrWords(E_DOMAIN), c.words) << c.code;
        ErrForget();
    }
}
