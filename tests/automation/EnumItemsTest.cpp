#include "TestObjects.h"

#include "platform/automation/EnumItems.h"
#include "platform/automation/VariantEnumerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A collection whose enumeration is given, or whose get__NewEnum fails with code.
struct FakeCollection {
    ComPtr<IEnumVARIANT> enumeration;
    HRESULT code = S_OK;

    HRESULT get__NewEnum(IUnknown** pVal)
    {
        *pVal = nullptr;
        if (FAILED(code)) return code;
        if (enumeration) *pVal = ComPtr<IUnknown>(enumeration.get()).detach();
        return S_OK;
    }
};

// An enumeration that gives one item and then fails.
class FailingEnumerator : public ComObject<FailingEnumerator, IEnumVARIANT> {
public:
    explicit FailingEnumerator(ComPtr<IUnknown> first) : m_first(std::move(first)) {}
    HRESULT STDMETHODCALLTYPE Next(ULONG, VARIANT* rgVar, ULONG* pCeltFetched) override
    {
        if (!m_first) return E_UNEXPECTED;
        *rgVar = Variant(m_first.get()).detach();
        m_first.reset();
        if (pCeltFetched) *pCeltFetched = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

protected:
    ~FailingEnumerator() override = default;

private:
    ComPtr<IUnknown> m_first;
};

std::vector<LONG> sidesOf(EnumItems<IPolygon>& items)
{
    std::vector<LONG> sides;
    for (const ComPtr<IPolygon>& polygon : items) {
        LONG count = 0;
        EXPECT_EQ(polygon->get_Sides(&count), S_OK);
        sides.push_back(count);
    }
    return sides;
}

ComPtr<CPolygon> polygonOf(LONG sides)
{
    ComPtr<CPolygon> polygon = make<CPolygon>();
    polygon->put_Sides(sides);
    return polygon;
}

} // namespace

TEST(EnumItemsTest, GivesEachObjectOfTheWantedInterfaceInOrderAndPassesOverTheRest)
{
    const ComPtr<CPolygon> triangle = polygonOf(3);
    const ComPtr<CPolygon> square = polygonOf(4);
    std::vector<Variant> values;
    values.emplace_back(static_cast<IDispatch*>(triangle->interface<IPolygon>()));
    values.emplace_back(u"not an object");
    values.emplace_back(static_cast<IUnknown*>(nullptr));
    values.emplace_back(static_cast<IUnknown*>(square->interface<IColoured>()));
    FakeCollection collection{makeEnumerator(std::move(values))};

    EnumItems<IPolygon> items = collectionItems<IPolygon>(&collection);
    ASSERT_TRUE(items);
    EXPECT_EQ(sidesOf(items), (std::vector<LONG>{3, 4}));
    EXPECT_EQ(items.failure(), S_OK);
}

TEST(EnumItemsTest, AnEmptyOrMissingEnumerationWalksNothing)
{
    FakeCollection empty{makeEnumerator({})};
    EnumItems<IPolygon> none = collectionItems<IPolygon>(&empty);
    EXPECT_TRUE(sidesOf(none).empty());
    EXPECT_EQ(none.failure(), S_OK);

    FakeCollection missing;
    EnumItems<IPolygon> nothing = collectionItems<IPolygon>(&missing);
    EXPECT_FALSE(nothing);
    EXPECT_TRUE(sidesOf(nothing).empty());

    EnumItems<IPolygon> ofNull = collectionItems<IPolygon>(static_cast<FakeCollection*>(nullptr));
    EXPECT_FALSE(ofNull);
}

TEST(EnumItemsTest, AFailureOfTheCollectionOrOfNextEndsTheWalkAndIsKept)
{
    FakeCollection refusing{nullptr, E_ACCESSDENIED};
    EnumItems<IPolygon> refused = collectionItems<IPolygon>(&refusing);
    EXPECT_TRUE(sidesOf(refused).empty());
    EXPECT_EQ(refused.failure(), E_ACCESSDENIED);

    const ComPtr<CPolygon> pentagon = polygonOf(5);
    EnumItems<IPolygon> broken(ComPtr<IEnumVARIANT>(make<FailingEnumerator>(ComPtr<IUnknown>(pentagon->identity()))->interface<IEnumVARIANT>()));
    EXPECT_EQ(sidesOf(broken), (std::vector<LONG>{5}));
    EXPECT_EQ(broken.failure(), E_UNEXPECTED);
}
