/*
 * Checks the rules that ComObject gives to the classes built on it: reference counting, one
 * identity per object, interface lookup from the listed interfaces, and one IDispatch shared by
 * several dual interfaces. CPolygon serves the general tests, while small classes declared beside
 * their tests cover the special shapes. Counts are read from ComObjectCounter or from the results
 * of AddRef and Release, so a test that takes a reference by hand has to drop it again.
 */
#include "TestObjects.h"
#include "TestSupport.h"

#include "platform/automation/Variant.h"

#include <array>

namespace {

using ComObjectTest = RuntimeTest;

// The same object's IUnknown, whatever interface it is reached through.
IUnknown* identityOf(IUnknown* p)
{
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(p->QueryInterface(IUnknown::iid, unknown.put_void()), S_OK);
    // The reference taken by the query is dropped on return. The pointer is meant for comparison
    // and stays valid only while the caller holds the object.
    return unknown.get();
}

// The interfaces CPolygon answers for. The identity test pairs each with each, itself included,
// which makes 5 x 5 = 25 combinations.
constexpr std::array<const IID*, 5> implemented{&IUnknown::iid, &IDispatch::iid, &IShape::iid, &IPolygon::iid,
                                                &IColoured::iid};

TEST_F(ComObjectTest, MakeStartsWithOneReferenceAndLastReleaseDestroys)
{
    // Measured as a difference, so objects already alive before the test do not matter.
    const long before = ComObjectCounter::live();
    ComPtr<CPolygon> polygon = make<CPolygon>();
    EXPECT_EQ(ComObjectCounter::live(), before + 1);
    // AddRef returns the new count: one reference from make plus this one is 2.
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
        // Each of these interfaces starts with the IUnknown methods, so this pointer type can hold
        // any of them. The address is that of the requested interface and need not be the
        // identity.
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
            // Going to another interface and back has to end at the same address, not merely at
            // the same object.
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
    // The result is 2 only if the object was back at one reference. The Release below undoes this
    // probe.
    EXPECT_EQ(polygon->AddRef(), 2u) << "a failed query must not keep a reference";
    polygon->Release();
}

TEST_F(ComObjectTest, ClassIdentityGivesTheObjectItself)
{
    ComPtr<CPolygon> polygon = make<CPolygon>();
    ComPtr<IColoured> coloured = polygon.as<IColoured>();
    // An interface pointer may lie at another address than the object, so the result is compared
    // with the CPolygon pointer itself.
    ComPtr<CPolygon> found = query_class<CPolygon>(coloured.get());
    EXPECT_EQ(found.get(), polygon.get());
    EXPECT_FALSE(query_class<CPolygon>(nullptr));
    CountingFake stranger;
    // A foreign object gives an empty result, as null does, and its count stays at 1, so the
    // failed question leaves no reference behind.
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
    // In C++ an IFancy converts to IPlain, but the query goes by the list, which names IFancy
    // alone.
    EXPECT_FALSE(fancy.as<IPlain>());
    EXPECT_FALSE(fancy.as<IDispatch>()) << "no listed interface derives from IDispatch";
}

// An object that drops a reference to itself while it is destroyed.
class CSelfReferencing : public ComObject<CSelfReferencing, IPlain> {
public:
    // Keeps a reference to the caller's counter, which has to outlive the object because the
    // destructor writes to it.
    explicit CSelfReferencing(int& destructions) : m_destructions(destructions) {}

protected:
    ~CSelfReferencing() override
    {
        // Takes and drops a reference while the object is already dying. If that drop started
        // destruction again, the destructor would be entered a second time and the counter would
        // pass 1.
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

// Two dual interfaces: one IDispatch answers for both, and a late-bound call reaches the table.
struct ISecondDual : IDispatch {
    static constexpr IID iid = make_guid("A1B2C3D4-0007-4000-8000-00000000AA07");
    virtual HRESULT STDMETHODCALLTYPE get_Value(LONG* value) = 0;

protected:
    // Being protected, it stops code from deleting an object through this interface instead of
    // calling Release.
    ~ISecondDual() = default;
};
// Both listed interfaces derive from IDispatch, so the object has to settle on one IDispatch
// pointer to hand out.
class CTwoDuals : public ComObject<CTwoDuals, IShape, ISecondDual> {
public:
    HRESULT STDMETHODCALLTYPE get_Sides(LONG* sides) override
    {
        *sides = 4;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Sides(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Value(LONG* value) override
    {
        *value = 9;
        return S_OK;
    }
    static std::span<const DispatchEntry<CTwoDuals>> dispatch_table()
    {
        // The table is static because the returned span only points to it. Both flags are set, so
        // member 7 answers as a property and as a method; get_Sides is not listed and cannot be
        // reached late-bound.
        static constexpr DispatchEntry<CTwoDuals> table[] = {
            dispatch_entry<CTwoDuals, &ISecondDual::get_Value>(7, DISPATCH_PROPERTYGET | DISPATCH_METHOD),
        };
        return table;
    }

protected:
    ~CTwoDuals() override = default;
};

TEST_F(ComObjectTest, TwoDualInterfacesShareOneIdentityAndOneDispatch)
{
    ComPtr<CTwoDuals> object = make<CTwoDuals>();
    ComPtr<IShape> shape = object.as<IShape>();
    ComPtr<ISecondDual> second = object.as<ISecondDual>();
    ASSERT_TRUE(shape);
    ASSERT_TRUE(second);
    EXPECT_EQ(identityOf(shape.get()), identityOf(second.get()));
    // Two separate queries, started from different interfaces, have to end at the same IDispatch
    // pointer.
    EXPECT_EQ(shape.as<IDispatch>(), second.as<IDispatch>());
    Variant value;
    // Either interface's Invoke is the object's one.
    EXPECT_EQ(automation::invokeMethod(static_cast<IDispatch*>(second.get()), 7, {}, &value), S_OK);
    EXPECT_EQ(value.int32(), 9);
    EXPECT_EQ(automation::invokeMethod(static_cast<IDispatch*>(shape.get()), 7, {}, &value), S_OK);
    EXPECT_EQ(value.int32(), 9);
}

} // namespace
