#include "TestObjects.h"
#include "TestSupport.h"

#include <array>

namespace {

using ComObjectTest = RuntimeTest;

// The same object's IUnknown, whatever interface it is reached through.
IUnknown* identityOf(IUnknown* p)
{
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(p->QueryInterface(IUnknown::iid, unknown.put_void()), S_OK);
    return unknown.get();
}

constexpr std::array<const IID*, 5> implemented{&IUnknown::iid, &IDispatch::iid, &IShape::iid, &IPolygon::iid,
                                                &IColoured::iid};

TEST_F(ComObjectTest, MakeStartsWithOneReferenceAndLastReleaseDestroys)
{
    const long before = ComObjectCounter::live();
    ComPtr<CPolygon> polygon = make<CPolygon>();
    EXPECT_EQ(ComObjectCounter::live(), before + 1);
    EXPECT_EQ(polygon->AddRef(), 2u);
    EXPECT_EQ(polygon->Release(), 1u);
    polygon.reset();
    EXPECT_EQ(ComObjectCounter::live(), before);
}

TEST_F(ComObjectTest, QueryInterfaceFollowsTheIdentityRules)
{
    ComPtr<CPolygon> polygon = make<CPolygon>();
    IUnknown* identity = polygon->identity();
    for (const IID* from : implemented) {
        ComPtr<IUnknown> a;
        ASSERT_EQ(polygon->identity()->QueryInterface(*from, a.put_void()), S_OK) << guid_to_string(*from);
        EXPECT_EQ(identityOf(a.get()), identity) << guid_to_string(*from);
        // Reflexive: asking an interface for itself gives the same pointer.
        ComPtr<IUnknown> self;
        ASSERT_EQ(a->QueryInterface(*from, self.put_void()), S_OK);
        EXPECT_EQ(self.get(), a.get());
        for (const IID* to : implemented) {
            SCOPED_TRACE(guid_to_string(*from) + " -> " + guid_to_string(*to));
            // Symmetric and transitive: every interface reaches every other and back.
            ComPtr<IUnknown> b;
            ASSERT_EQ(a->QueryInterface(*to, b.put_void()), S_OK);
            ComPtr<IUnknown> back;
            ASSERT_EQ(b->QueryInterface(*from, back.put_void()), S_OK);
            EXPECT_EQ(back.get(), a.get());
            EXPECT_EQ(identityOf(b.get()), identity);
        }
    }
}

TEST_F(ComObjectTest, UnknownInterfaceClearsTheOutPointer)
{
    ComPtr<CPolygon> polygon = make<CPolygon>();
    int junk = 0;
    void* out = &junk;
    EXPECT_EQ(polygon->identity()->QueryInterface(IErrorInfo::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(polygon->identity()->QueryInterface(IUnknown::iid, nullptr), E_POINTER);
    EXPECT_EQ(polygon->AddRef(), 2u) << "a failed query must not keep a reference";
    polygon->Release();
}

TEST_F(ComObjectTest, ClassIdentityGivesTheObjectItself)
{
    ComPtr<CPolygon> polygon = make<CPolygon>();
    ComPtr<IColoured> coloured = polygon.as<IColoured>();
    ComPtr<CPolygon> found = query_class<CPolygon>(coloured.get());
    EXPECT_EQ(found.get(), polygon.get());
    EXPECT_FALSE(query_class<CPolygon>(nullptr));
    CountingFake stranger;
    EXPECT_FALSE(query_class<CPolygon>(&stranger));
    EXPECT_EQ(stranger.refs, 1u);
}

// An unlisted base interface is not answered: the list is the table.
struct IPlain : IUnknown {
    static constexpr IID iid = make_guid("A1B2C3D4-0004-4000-8000-00000000AA04");
};
struct IFancy : IPlain {
    static constexpr IID iid = make_guid("A1B2C3D4-0005-4000-8000-00000000AA05");
};
class CFancy : public ComObject<CFancy, IFancy> {
protected:
    ~CFancy() override = default;
};

TEST_F(ComObjectTest, OnlyListedInterfacesAreAnswered)
{
    ComPtr<CFancy> fancy = make<CFancy>();
    EXPECT_TRUE(fancy.as<IFancy>());
    EXPECT_FALSE(fancy.as<IPlain>());
    EXPECT_FALSE(fancy.as<IDispatch>()) << "no listed interface derives from IDispatch";
}

// An object that drops a reference to itself while it is destroyed.
class CSelfReferencing : public ComObject<CSelfReferencing, IPlain> {
public:
    explicit CSelfReferencing(int& destructions) : m_destructions(destructions) {}

protected:
    ~CSelfReferencing() override
    {
        ComPtr<IPlain> self(interface<IPlain>());
        self.reset();
        ++m_destructions;
    }

private:
    int& m_destructions;
};

TEST_F(ComObjectTest, DestructorMayTakeAndDropReferencesToItself)
{
    int destructions = 0;
    make<CSelfReferencing>(destructions).reset();
    EXPECT_EQ(destructions, 1);
}

} // namespace
