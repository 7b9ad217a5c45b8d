/*
 * Checks reference counting and its owner records on a probe object that sets a flag when it is
 * destroyed. Make creates the object with a count of one and one record with id 0; AddRef adds to
 * both, and Release lowers the count and removes the first record that matches its owner. At zero
 * the object deletes itself, so the flag lives in the fixture, and the pointer must not be used
 * after the last Release.
 */
#include "engine/ecore/cunknown.h"
#include "support/logcapture.h"
#include "support/zonetest.h"

#include <gtest/gtest.h>

namespace
{
class Voice : public CUnknown
{
public:
    explicit Voice(bool* deleted) : m_pDeleted(deleted) {}
    ~Voice() override { *m_pDeleted = true; }

private:
    bool* m_pDeleted;
};

class UnknownTest : public ZoneTest
{
protected:
    bool deleted = false;
    Voice* Make() { return new (__FILE__, __LINE__) Voice(&deleted); }
};
} // namespace

TEST_F(UnknownTest, ANewObjectReleasedOnceIsDeleted)
{
    Voice* v = Make();
    EXPECT_EQ(v->GetRefCount(), 1);
    EXPECT_EQ(v->GetOwnerCount(), 1u);
    EXPECT_EQ(v->GetOwner(0).line, 13);
    EXPECT_EQ(v->GetOwner(0).id, 0);
    EXPECT_EQ(v->Release(nullptr), 0);
    EXPECT_TRUE(deleted);
}

TEST_F(UnknownTest, ReleaseRemovesTheFirstRecordOfItsOwner)
{
    Voice* v = Make();
    int a, b;
    EXPECT_EQ(v->AddRef("a.cpp", 1, &a), 2);
    EXPECT_EQ(v->GetState(), CUnknown::STATE_HELD);
    EXPECT_EQ(v->AddRef("b.cpp", 2, &b), 3);
    EXPECT_EQ(v->Release(&a), 2);
    ASSERT_EQ(v->GetOwnerCount(), 2u);
    EXPECT_EQ(v->GetOwner(0).id, 0);
    EXPECT_STREQ(v->GetOwner(1).file, "b.cpp");

    int stranger;
    EXPECT_EQ(v->Release(&stranger), 1) << "an unknown owner still lowers the count";
    // Nothing matched the stranger, so the count is 1 while two records remain. The next Release
    // therefore deletes the object, whatever the records say.
    EXPECT_EQ(v->GetOwnerCount(), 2u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(v->Release(&b), 0);
    EXPECT_TRUE(deleted);
}

TEST_F(UnknownTest, OwnersSharingTheLowAddressBitsAreOneOwner)
{
    Voice* v = Make();
    // The two addresses differ but share their low 16 bits, 0x5678, and a record's id does not
    // tell them apart. Releasing y thus removes x's record, the earlier one.
    const void* x = reinterpret_cast<const void*>(uintptr_t(0x12345678));
    const void* y = reinterpret_cast<const void*>(uintptr_t(0x9ABC5678));
    v->AddRef("x.cpp", 1, x);
    v->AddRef("y.cpp", 2, y);
    v->Release(y);
    ASSERT_EQ(v->GetOwnerCount(), 2u);
    EXPECT_STREQ(v->GetOwner(1).file, "y.cpp") << "x's record was the first match";
    v->Release(x);
    v->Release(nullptr);
    EXPECT_TRUE(deleted);
}

TEST_F(UnknownTest, RecordsStopAtSixtyFourButTheCountGoesOn)
{
    Voice* v = Make();
    int owner;
    // One from the creation and 70 more make 71 references, but the records stop at 64, so the
    // release loop below runs 71 times to reach zero.
    for (int i = 0; i < 70; ++i)
        v->AddRef("many.cpp", i, &owner);
    EXPECT_EQ(v->GetRefCount(), 71);
    EXPECT_EQ(v->GetOwnerCount(), CUnknown::MAX_OWNERS);
    for (int i = 0; i < 71; ++i)
        v->Release(i == 70 ? nullptr : &owner);
    EXPECT_TRUE(deleted);
}

TEST_F(UnknownTest, DumpOwnersListsCountStateAndRecords)
{
    Voice* v = Make();
    int a;
    v->AddRef("holder.cpp", 42, &a);
    LogCapture log;
    v->DumpOwners();
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("\t\tComObject: 0x", 0), 0u);
    EXPECT_NE(lines[0].find(", RefCounter: 0x02, ComState: 1"), std::string::npos);
    EXPECT_NE(lines[1].find("( 13 )"), std::string::npos);
    EXPECT_EQ(lines[2], "\t\t\tOwner 1: holder.cpp ( 42 )");
    v->Release(&a);
    v->Release(nullptr);
}
