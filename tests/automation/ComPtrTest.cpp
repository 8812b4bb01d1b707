/*
 * Follows the reference count of a CountingFake through the operations of ComPtr. The fake is a
 * fixture member that starts with one reference of its own, so n owning pointers show as n + 1.
 * The pointers of a test body are gone before TearDown, where the count has to be 1 again; a lost
 * or an extra reference therefore fails the test that caused it.
 */
#include "TestSupport.h"

#include "platform/automation/ComPtr.h"

namespace {

class ComPtrTest : public RuntimeTest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(fake.refs, 1u) << "a reference was lost or kept";
        RuntimeTest::TearDown();
    }
    CountingFake fake;
};

TEST_F(ComPtrTest, ConstructionFromRawSharesAndDestructionReleases)
{
    {
        ComPtr<IUnknown> p(&fake);
        EXPECT_EQ(fake.refs, 2u);
        EXPECT_EQ(p.get(), &fake);
    }
    EXPECT_EQ(fake.releases, 1);
}

TEST_F(ComPtrTest, CopySharesMoveSteals)
{
    ComPtr<IUnknown> a(&fake);
    ComPtr<IUnknown> b(a);
    EXPECT_EQ(fake.refs, 3u);
    ComPtr<IUnknown> c(std::move(a));
    EXPECT_EQ(fake.refs, 3u);
    EXPECT_FALSE(a);
    b = c;
    EXPECT_EQ(fake.refs, 3u);
    ComPtr<IUnknown>& same = b;
    // Assigning through an alias of itself must not release the pointer it is about to keep.
    b = same;
    EXPECT_EQ(fake.refs, 3u);
    // The reference c held is released and b's moves in, so 3 becomes 2.
    c = std::move(b);
    EXPECT_EQ(fake.refs, 2u);
    EXPECT_FALSE(b);
    c = nullptr;
    EXPECT_EQ(fake.refs, 1u);
}

TEST_F(ComPtrTest, AttachTakesOverAndDetachHandsOver)
{
    // This reference is the one com_attach takes over without adding another, so the count stays
    // at 2. From detach to attach the raw pointer owns it.
    fake.AddRef();
    ComPtr<IUnknown> p = com_attach<IUnknown>(&fake);
    EXPECT_EQ(fake.refs, 2u);
    IUnknown* raw = p.detach();
    EXPECT_FALSE(p);
    EXPECT_EQ(fake.refs, 2u);
    p.attach(raw);
    p.reset();
    EXPECT_EQ(fake.refs, 1u);
    ComPtr<IUnknown> q = com_ref<IUnknown>(&fake);
    EXPECT_EQ(fake.refs, 2u);
}

TEST_F(ComPtrTest, PutReleasesFirst)
{
    ComPtr<IUnknown> p(&fake);
    IUnknown** slot = p.put();
    // The held reference goes before the slot is handed out; otherwise the callee would overwrite
    // the pointer and the reference would be lost.
    EXPECT_EQ(fake.refs, 1u);
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(fake.QueryInterface(IUnknown::iid, reinterpret_cast<void**>(slot)), S_OK);
    EXPECT_EQ(fake.refs, 2u);
    void** voidSlot = p.put_void();
    EXPECT_EQ(fake.refs, 1u);
    EXPECT_EQ(*voidSlot, nullptr);
}

TEST_F(ComPtrTest, AsQueriesAndGivesNullOnFailure)
{
    ComPtr<IUnknown> p(&fake);
    ComPtr<IOtherFake> other = p.as<IOtherFake>();
    ASSERT_TRUE(other);
    // The fake's own reference, p and other make 3.
    EXPECT_EQ(fake.refs, 3u);
    HRESULT hr = S_OK;
    ComPtr<IDispatch> none = p.query<IDispatch>(hr);
    EXPECT_FALSE(none);
    EXPECT_EQ(hr, E_NOINTERFACE);
    ComPtr<IUnknown> empty;
    // An empty pointer has no object to ask, so the query reports E_POINTER instead of making a
    // call.
    EXPECT_FALSE(empty.query<IOtherFake>(hr));
    EXPECT_EQ(hr, E_POINTER);
}

TEST_F(ComPtrTest, CopyToHandsOutANewReference)
{
    ComPtr<IUnknown> p(&fake);
    IUnknown* out = nullptr;
    EXPECT_EQ(p.copy_to(&out), S_OK);
    EXPECT_EQ(out, &fake);
    EXPECT_EQ(fake.refs, 3u);
    // The copy belongs to the caller, who has to release it.
    out->Release();
    EXPECT_EQ(p.copy_to(nullptr), E_POINTER);
}

TEST_F(ComPtrTest, ComparesByPointer)
{
    ComPtr<IUnknown> a(&fake);
    ComPtr<IUnknown> b(&fake);
    ComPtr<IUnknown> none;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(a == static_cast<IUnknown*>(&fake));
}

} // namespace
