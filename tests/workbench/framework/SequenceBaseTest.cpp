// The host's generic container: Add's relations and errors, positions, FindElement through every
// level, Remove, enumeration, parent links that never outlive the parent, cloning, the stored form
// with children made through the plug-in's registration, printing and the ITestElement face.
#include "ElementFixture.h"

#include "velmoVORN/host/HostClasses.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/framework/SequenceBase.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/report/Report.h"

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"

#include <functional>
#include <initializer_list>
#include <map>

namespace {

using fakes::FakeResultData;
using fakes::FakeSequence;
using fakes::FakeTest;

// Exercises the container both directly, through base(), and through a fake sequence that owns one
// and adds the parent links. The suite registers a fake plug-in class under a ProgID, and the
// set-up of each test gives that ProgID to the shared directory, which is how creating and loading
// elements reach the class. Trees are built with small helpers and mostly checked by the
// identifiers of their children in order, while the fakes' journal shows the order in which calls
// reach the elements. Error info is shared between calls, so tests that provoke refusals clear it,
// and very deep trees are detached level by level before their references go.
constexpr CLSID CLSID_FakePlugIn = make_guid("6C3E1F0A-2B4D-4E5F-8A9B-0C1D2E3F4A70");
constexpr char16_t PROGID_FakePlugIn[] = u"Fake.PlugIn";

// The class registration lasts for a whole suite, while the directory entry and the initialise
// counter are set before each test. A derived suite inherits the static set-up and tear-down and
// runs them again for itself, so registration_ holds one live cookie at a time.
class SequenceBaseTest : public ElementFixture {
protected:
    static void SetUpTestSuite()
    {
        ElementFixture::SetUpTestSuite();
        // REGCLS_MULTIPLEUSE lets this one factory serve repeated creations. The registration
        // holds its own reference to the factory, so the temporary made here may go at the end of
        // the statement; the cookie is needed to revoke it later.
        ASSERT_EQ(CoRegisterClassObject(CLSID_FakePlugIn, make<ClassFactory<fakes::FakePlugIn>>()->identity(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration_),
                  S_OK);
        automation::registerProgId(std::u16string_view(PROGID_FakePlugIn), CLSID_FakePlugIn);
    }
    static void TearDownTestSuite()
    {
        // The name goes before the class it leads to, the reverse of the set-up, so the ProgID
        // never resolves to a revoked class.
        automation::unregisterProgId(std::u16string_view(PROGID_FakePlugIn));
        ignore_failure(CoRevokeClassObject(registration_));
    }
    void SetUp() override
    {
        ElementFixture::SetUp();
        workbench::PlugInDirectory::shared()->setProgId(fakes::FakePlugIn::plug_in_id, PROGID_FakePlugIn);
        // The counter is static and outlives a test; without the reset, tests that expect exactly
        // 0 or 1 initialisations would depend on those run before them.
        fakes::FakePlugIn::initializeCount() = 0;
    }

    // A sequence with tests of these identifiers, added through the sequence as the plug-in adds.
    static ComPtr<FakeSequence> sequenceOf(LONG id, std::initializer_list<LONG> childIds)
    {
        ComPtr<FakeSequence> sequence = newSequence(id);
        // With no relative, relation_after appends, so the children end up in the order of the
        // list. The new tests are temporaries: from here on the sequence's reference keeps them
        // alive.
        for (const LONG childId : childIds)
            EXPECT_EQ(sequence->Add(asElement(newTest(childId).get()), nullptr, workbench::relation_after), S_OK);
        return sequence;
    }

    // Positions count from one, so child(sequence, 1) is the first child.
    static ComPtr<ITestElement> child(FakeSequence* sequence, LONG index)
    {
        ComPtr<ITestElement> element;
        EXPECT_EQ(sequence->get_item(index, element.put()), S_OK);
        return element;
    }

    // A miss also passes the check on the result, since FindElement then succeeds with a null
    // pointer; callers test the pointer they get.
    static ComPtr<ITestElement> find(ITestContainer* container, LONG id)
    {
        ComPtr<ITestElement> found;
        EXPECT_EQ(container->FindElement(id, found.put()), S_OK);
        return found;
    }

    // Takes the same way as a host: identifier to ProgID to class to CreateTest. Without a plug-in
    // the failure is recorded and null comes back, so callers assert the result before using it.
    static ComPtr<ITestElement> createByPlugIn(LONG testId)
    {
        const ComPtr<IPlugIn> plugIn = workbench::PlugInDirectory::shared()->plugIn(fakes::FakePlugIn::plug_in_id, nullptr);
        ComPtr<ITestElement> element;
        EXPECT_TRUE(plugIn);
        if (plugIn) {
            EXPECT_EQ(plugIn->CreateTest(testId, element.put()), S_OK);
        }
        return element;
    }

    // The cookie from CoRegisterClassObject; static because the set-up and tear-down of a suite
    // run without a test object.
    static DWORD registration_;
};

DWORD SequenceBaseTest::registration_ = 0;

// One placement of test 9 among the children 1, 2, 3. relativeIndex counts from zero, unlike the
// container's own positions, hence the + 1 where the relative is fetched.
struct RelationCase {
    int relativeIndex; // into the children 1, 2, 3; -1 for none
    LONG relation;
    std::vector<LONG> expected;
};

// Without a relative, after means the end and before means the front. With relativeIndex 1 the
// relative is child 2, so 9 lands in 1, 2, 9, 3 or in 1, 9, 2, 3.
TEST_F(SequenceBaseTest, AddPlacesTheChildByItsRelation)
{
    const RelationCase cases[] = {
        {-1, workbench::relation_after, {1, 2, 3, 9}},  {-1, workbench::relation_before, {9, 1, 2, 3}},
        {1, workbench::relation_after, {1, 2, 9, 3}},   {1, workbench::relation_before, {1, 9, 2, 3}},
        {2, workbench::relation_after, {1, 2, 3, 9}},   {0, workbench::relation_before, {9, 1, 2, 3}},
    };
    for (const RelationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "relative " << c.relativeIndex << ", relation " << c.relation);
        // Built anew for each case, so one insertion cannot shift the positions of the next.
        const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2, 3});
        const ComPtr<ITestElement> relative = c.relativeIndex < 0 ? nullptr : child(sequence.get(), c.relativeIndex + 1);
        const ComPtr<FakeTest> added = newTest(9);
        ASSERT_EQ(sequence->Add(asElement(added.get()), relative.get(), c.relation), S_OK);
        EXPECT_EQ(childIds(sequence->base()), c.expected);
    }
}

// Add on the bare container stores the child and leaves its parent unset; Add on the owning
// sequence sets the parent as well, and to the sequence, not to its base.
TEST_F(SequenceBaseTest, AddLeavesTheParentLinkToTheContainersOwner)
{
    const ComPtr<FakeSequence> sequence = newSequence(100);
    const ComPtr<FakeTest> test = newTest(1);
    ASSERT_EQ(sequence->base()->Add(asElement(test.get()), nullptr, workbench::relation_after), S_OK);
    EXPECT_FALSE(parentOf(asElement(test.get())));

    const ComPtr<FakeTest> second = newTest(2);
    ASSERT_EQ(sequence->Add(asElement(second.get()), nullptr, workbench::relation_after), S_OK);
    EXPECT_EQ(parentOf(asElement(second.get())).get(), asElement(sequence.get()));
}

TEST_F(SequenceBaseTest, AddRefusesWithTheContainerErrorsAndChangesNothing)
{
    // outer (1000) holds sequence (100), which holds 1, 2, 3; other (200) holds 7.
    const ComPtr<FakeSequence> outer = newSequence(1000);
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2, 3});
    ASSERT_EQ(outer->Add(asElement(sequence.get()), nullptr, 1), S_OK);
    // Gives the sequence a grandparent, so that refusing ancestors has to look further up than the
    // direct parent.
    const ComPtr<FakeSequence> top = newSequence(2000);
    ASSERT_EQ(top->Add(asElement(outer.get()), nullptr, 1), S_OK);
    const ComPtr<FakeSequence> other = sequenceOf(200, {7});
    const ComPtr<FakeTest> fresh = newTest(9);
    // These raw pointers outlast the temporaries they come from because the containers keep
    // references to their children, and neither container loses a child in this test.
    ITestElement* const inOther = child(other.get(), 1).get();
    ITestElement* const second = child(sequence.get(), 2).get();

    // One refused call: the arguments for Add and the error expected. The valid relations are 1
    // for after and 2 for before.
    struct RefusalCase {
        const char* what;
        ITestElement* child;
        ITestElement* relative;
        LONG relation;
        HRESULT expected;
    };
    // The cases also fix the order of the checks: a null child with relation 7 breaks two rules
    // and must be answered with the child error. In the last case the new test is named as its own
    // relative, which is not found because it is no child yet.
    const RefusalCase cases[] = {
        {"no child", nullptr, nullptr, 1, SEQ_E_INVALID_CHILD},
        {"a child of this container", second, nullptr, 1, SEQ_E_INVALID_CHILD},
        {"a child of another container", inOther, nullptr, 1, SEQ_E_INVALID_CHILD},
        {"the container's owner", asElement(sequence.get()), nullptr, 1, SEQ_E_INVALID_CHILD},
        {"the parent", asElement(outer.get()), nullptr, 1, SEQ_E_INVALID_CHILD},
        {"an ancestor further up", asElement(top.get()), nullptr, 1, SEQ_E_INVALID_CHILD},
        {"relation 0", asElement(fresh.get()), nullptr, 0, SEQ_E_BAD_RELATION},
        {"relation 3", asElement(fresh.get()), second, 3, SEQ_E_BAD_RELATION},
        {"relation -1", asElement(fresh.get()), nullptr, -1, SEQ_E_BAD_RELATION},
        {"the child before the relation", nullptr, nullptr, 7, SEQ_E_INVALID_CHILD},
        {"a relative elsewhere", asElement(fresh.get()), inOther, 1, SEQ_E_RELATIVE_NOT_FOUND},
        {"the relative itself", asElement(fresh.get()), asElement(fresh.get()), 2, SEQ_E_RELATIVE_NOT_FOUND},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first, so that the error info read below can only come from this call.
        automation::clearErrorInfo();
        EXPECT_EQ(sequence->Add(c.child, c.relative, c.relation), c.expected);
        const std::optional<automation::ErrorText> error = automation::takeErrorInfo();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->source, workbench::SequenceBase::error_source);
        EXPECT_FALSE(error->description.empty());
        // Compared after each refusal, so a partial insertion shows in the case that caused it.
        EXPECT_EQ(childIds(sequence->base()), (std::vector<LONG>{1, 2, 3}));
    }
    // A refused element must be left as it was: the new test gained no parent, and the child of
    // the other container kept its own.
    EXPECT_FALSE(parentOf(asElement(fresh.get())));
    EXPECT_EQ(parentOf(inOther).get(), asElement(other.get()));

    // A container at the root holding itself, through its owner or its own base.
    EXPECT_EQ(other->Add(asElement(other.get()), nullptr, 1), SEQ_E_INVALID_CHILD);
    EXPECT_EQ(other->Add(ComPtr<ISequenceBase>(other->base()).as<ITestElement>().get(), nullptr, 1),
              SEQ_E_INVALID_CHILD);
    EXPECT_EQ(childIds(other->base()), std::vector<LONG>{7});
    automation::clearErrorInfo();
}

// Each step adds (by relative and relation) or removes one test; positions found for relatives and
// removals must follow the moves of every earlier insertion or removal in front of them.
TEST_F(SequenceBaseTest, RelativesAreFoundWhereverEarlierStepsMovedThem)
{
    // One change and the complete child list expected after it; relation is ignored for removals.
    struct Step {
        char operation; // 'a' add, 'r' remove
        LONG id;
        LONG relativeId; // 0 for none
        LONG relation;
        std::vector<LONG> expected;
    };
    // For example, the third step puts 6 after 3. The 5 inserted before it has moved 3 from
    // position 3 to position 4, so a remembered position would place 6 after 2. Tests 1, 4 and 5
    // are also removed and added again, so stale positions for them would show as well.
    const Step steps[] = {
        {'a', 4, 3, workbench::relation_after, {1, 2, 3, 4}},
        {'a', 5, 1, workbench::relation_before, {5, 1, 2, 3, 4}},
        {'a', 6, 3, workbench::relation_after, {5, 1, 2, 3, 6, 4}},
        {'r', 1, 0, 0, {5, 2, 3, 6, 4}},
        {'a', 7, 4, workbench::relation_before, {5, 2, 3, 6, 7, 4}},
        {'r', 5, 0, 0, {2, 3, 6, 7, 4}},
        {'a', 8, 2, workbench::relation_after, {2, 8, 3, 6, 7, 4}},
        {'a', 1, 4, workbench::relation_after, {2, 8, 3, 6, 7, 4, 1}},
        {'r', 4, 0, 0, {2, 8, 3, 6, 7, 1}},
        {'a', 9, 0, workbench::relation_before, {9, 2, 8, 3, 6, 7, 1}},
        {'a', 5, 1, workbench::relation_before, {9, 2, 8, 3, 6, 7, 5, 1}},
        {'r', 1, 0, 0, {9, 2, 8, 3, 6, 7, 5}},
        {'a', 4, 7, workbench::relation_after, {9, 2, 8, 3, 6, 7, 4, 5}},
    };
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2, 3});
    // Holds its own references, so a removed test lives on and the same object can be added again
    // in a later step.
    std::map<LONG, ComPtr<ITestElement>> tests;
    for (LONG index = 1; index <= 3; ++index) tests[index] = child(sequence.get(), index);
    for (LONG id = 4; id <= 9; ++id) tests[id] = ComPtr<ITestElement>(asElement(newTest(id).get()));

    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.operation << ' ' << step.id << " at " << step.relativeId);
        ITestElement* const element = tests.at(step.id).get();
        if (step.operation == 'a') {
            ITestElement* const relative = step.relativeId ? tests.at(step.relativeId).get() : nullptr;
            ASSERT_EQ(sequence->Add(element, relative, step.relation), S_OK);
        } else {
            ASSERT_EQ(sequence->Remove(element), S_OK);
            EXPECT_FALSE(parentOf(element));
        }
        // Asserted, not merely expected: the later steps build on this list, so going on after a
        // mismatch would only add follow-on failures.
        ASSERT_EQ(childIds(sequence->base()), step.expected);
    }
    // A removed test is no child any more, a kept one still is.
    EXPECT_EQ(sequence->base()->Remove(tests.at(1).get()), E_INVALIDARG);
    automation::clearErrorInfo();
    EXPECT_EQ(sequence->base()->Add(tests.at(3).get(), nullptr, 1), SEQ_E_INVALID_CHILD);
    automation::clearErrorInfo();
}

// A chain grown at its bottom, as a user nests groups one in another: its root, which holds
// everything, is refused at the bottom, and a new empty group is taken at any depth.
TEST_F(SequenceBaseTest, AChainGrownAtItsBottomRefusesItsRootThere)
{
    std::vector<ComPtr<FakeSequence>> chain;
    chain.push_back(newSequence(100));
    // Together with the root this gives 50 sequences, with identifiers 100 to 5000. Each is put
    // into the last one before it becomes the last itself.
    for (LONG level = 2; level <= 50; ++level) {
        ComPtr<FakeSequence> next = newSequence(level * 100);
        ASSERT_EQ(chain.back()->Add(asElement(next.get()), nullptr, workbench::relation_after), S_OK);
        chain.push_back(std::move(next));
    }
    // The root is 49 levels above the bottom, so taking it in would close a ring in which
    // everything contains itself.
    EXPECT_EQ(chain.back()->Add(asElement(chain.front().get()), nullptr, workbench::relation_after),
              SEQ_E_INVALID_CHILD);
    automation::clearErrorInfo();
    // The bottom still takes an ordinary child after the refusal, and the search below starts at
    // the root, so it must pass through all the levels to find it.
    EXPECT_EQ(chain.back()->Add(asElement(newTest(7).get()), nullptr, workbench::relation_after), S_OK);
    ComPtr<ITestElement> found;
    ASSERT_EQ(chain.front()->FindElement(7, found.put()), S_OK);
    EXPECT_TRUE(found);
    // The vector still holds each level while its container lets go of the next, so the sequences
    // end one by one and not nested in one another.
    for (const ComPtr<FakeSequence>& level : chain) ASSERT_EQ(level->base()->Detach(), S_OK);
}

TEST_F(SequenceBaseTest, ItemsCountFromOne)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2});
    // The sequence has positions 1 and 2, so 0 and 3 lie just outside at either end.
    for (const LONG index : {0, 3, -1}) {
        SCOPED_TRACE(index);
        // Starts as a non-null value, its own address, so the null check below proves that the
        // failing call wrote the pointer. It must not be used as an element.
        ITestElement* element = reinterpret_cast<ITestElement*>(&element);
        EXPECT_EQ(sequence->get_item(index, &element), DISP_E_BADINDEX);
        EXPECT_EQ(element, nullptr);
    }
    EXPECT_EQ(idOf(child(sequence.get(), 1).get()), 1);
    EXPECT_EQ(idOf(child(sequence.get(), 2).get()), 2);
}

// Preorder here visits 1, 100, 2, 200, 4, 5, 3, 3, 4. Identifiers 3 and 4 occur twice on purpose,
// so the checks compare objects and not numbers to show which one was reached first.
TEST_F(SequenceBaseTest, FindElementSearchesEveryLevelInPreorder)
{
    // root: 1, [100: 2, [200: 4, 5, 3], 3], 4
    const ComPtr<FakeSequence> root = sequenceOf(1000, {1});
    const ComPtr<FakeSequence> middle = sequenceOf(100, {2});
    const ComPtr<FakeSequence> deep = sequenceOf(200, {4, 5, 3});
    ASSERT_EQ(middle->Add(asElement(deep.get()), nullptr, 1), S_OK);
    ASSERT_EQ(middle->Add(asElement(newTest(3).get()), nullptr, 1), S_OK);
    ASSERT_EQ(root->Add(asElement(middle.get()), nullptr, 1), S_OK);
    ASSERT_EQ(root->Add(asElement(newTest(4).get()), nullptr, 1), S_OK);

    EXPECT_EQ(find(root.get(), 1).get(), child(root.get(), 1).get());
    EXPECT_EQ(find(root.get(), 100).get(), asElement(middle.get()));
    EXPECT_EQ(find(root.get(), 200).get(), asElement(deep.get()));
    EXPECT_EQ(find(root.get(), 3).get(), child(deep.get(), 3).get()) << "a child's children come before its next sibling";
    EXPECT_EQ(find(root.get(), 5).get(), child(deep.get(), 2).get());
    EXPECT_EQ(find(root.get(), 4).get(), child(deep.get(), 1).get()) << "a deeper 4 before a later sibling";
    EXPECT_FALSE(find(root.get(), 1000)) << "only the tree below is searched";
    EXPECT_FALSE(find(root.get(), 999));
    EXPECT_EQ(root->FindElement(1, nullptr), E_POINTER);
}

TEST_F(SequenceBaseTest, FindElementReachesTheBottomOfAVeryDeepTree)
{
    constexpr LONG depth = 10000;
    std::vector<ComPtr<ISequenceBase>> levels(depth);
    // Built from the bottom up, since a level must exist before the one above can hold it. The
    // counter is signed; with an unsigned one the condition level >= 0 would never end the loop.
    for (LONG level = depth - 1; level >= 0; --level) {
        ASSERT_EQ(CoCreateInstance(CLSID_SequenceBase, nullptr, CLSCTX_INPROC_SERVER, ISequenceBase::iid,
                                   levels[level].put_void()),
                  S_OK);
        // Identifiers are one more than the index, so the deepest level carries 10000, the value
        // of depth, which is the one searched for.
        ASSERT_EQ(levels[level]->put_ID(level + 1), S_OK);
        if (level + 1 < depth) {
            ASSERT_EQ(levels[level]->Add(levels[level + 1].as<ITestElement>().get(), nullptr, 1), S_OK);
        }
    }
    ComPtr<ITestElement> found;
    ASSERT_EQ(levels[0]->FindElement(depth, found.put()), S_OK);
    EXPECT_EQ(found.get(), levels[depth - 1].as<ITestElement>().get());
    found.reset();
    // Taken apart from the top, so that no release runs through every level.
    for (const ComPtr<ISequenceBase>& level : levels) ASSERT_EQ(level->Detach(), S_OK);
}

TEST_F(SequenceBaseTest, RemoveTakesTheChildOutAndClearsItsParentLink)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2, 3});
    // An own reference, because the container's reference goes with Remove and the element is
    // still needed below.
    const ComPtr<ITestElement> removed = child(sequence.get(), 2);
    ASSERT_EQ(sequence->Remove(removed.get()), S_OK);
    EXPECT_EQ(childIds(sequence->base()), (std::vector<LONG>{1, 3}));
    EXPECT_FALSE(parentOf(removed.get()));

    const ComPtr<FakeSequence> other = newSequence(200);
    EXPECT_EQ(other->Add(removed.get(), nullptr, 1), S_OK) << "a removed element can move elsewhere";

    // The element now belongs to the other sequence; being someone's child is not enough, it must
    // be a child of this one. A null element gets the same answer.
    EXPECT_EQ(sequence->Remove(removed.get()), E_INVALIDARG);
    EXPECT_EQ(sequence->Remove(nullptr), E_INVALIDARG);
    EXPECT_EQ(childIds(sequence->base()), (std::vector<LONG>{1, 3}));
}

TEST_F(SequenceBaseTest, AChildNeverKeepsItsContainerAliveNorTouchesItAfterItsEnd)
{
    ComPtr<FakeSequence> outer = newSequence(1000);
    ComPtr<FakeSequence> inner = sequenceOf(100, {1});
    ASSERT_EQ(outer->Add(asElement(inner.get()), nullptr, 1), S_OK);
    const ComPtr<ITestElement> test = child(inner.get(), 1);
    // Drops the local reference only; the outer sequence still holds the inner one.
    inner.reset();

    // This was the last reference to the outer sequence, and its end takes the inner one along.
    // Had the child held a counted reference to its parent, the inner sequence would still be
    // alive.
    outer.reset();
    EXPECT_EQ(fakes::liveElements(), 1) << "both sequences ended though a child of theirs lives on";
    EXPECT_FALSE(parentOf(test.get())) << "the link to the ended parent is gone";
    // Clearing the link again must work without reaching for the parent that has ended.
    EXPECT_EQ(test->putref_Parent(nullptr), S_OK);
}

TEST_F(SequenceBaseTest, DetachLetsTheChildrenGo)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2});
    // Set so that the check at the end can show that Detach drops the result along with the
    // children.
    ASSERT_EQ(sequence->base()->putref_Result(make<FakeResultData>().get()), S_OK);
    const ComPtr<ITestElement> kept = child(sequence.get(), 2);
    ASSERT_EQ(sequence->base()->Detach(), S_OK);
    EXPECT_EQ(childIds(sequence->base()), std::vector<LONG>{});
    // Child 1 was held by the container alone and ended with Detach; child 2 survives through
    // kept.
    EXPECT_EQ(fakes::liveElements(), 2) << "the sequence and the child still referenced here";
    EXPECT_FALSE(parentOf(kept.get()));
    ComPtr<IResultData> result;
    EXPECT_EQ(sequence->get_Result(result.put()), S_OK);
    EXPECT_FALSE(result);
}

TEST_F(SequenceBaseTest, NewEnumEnumeratesASnapshotOfTheChildrenInOrder)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2, 3});
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(sequence->get__NewEnum(unknown.put()), S_OK);
    const ComPtr<IEnumVARIANT> enumerator = unknown.as<IEnumVARIANT>();
    ASSERT_TRUE(enumerator);
    // Removed after the enumerator was made. The enumerator must still deliver 1 first, so it
    // keeps its own list and its own references.
    ASSERT_EQ(sequence->Remove(child(sequence.get(), 1).get()), S_OK);

    std::vector<LONG> ids;
    Variant item;
    ULONG fetched = 0;
    while (enumerator->Next(1, item.put(), &fetched) == S_OK && fetched == 1) {
        ASSERT_EQ(item.vt(), VT_DISPATCH);
        const ComPtr<ITestElement> element = ComPtr<IDispatch>(item.dispatch()).as<ITestElement>();
        ASSERT_TRUE(element);
        ids.push_back(idOf(element.get()));
    }
    EXPECT_EQ(ids, (std::vector<LONG>{1, 2, 3}));
}

TEST_F(SequenceBaseTest, CloneCopiesTheContainersOwnDataButNoChildren)
{
    const ComPtr<FakeSequence> outer = newSequence(1000);
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2});
    ASSERT_EQ(outer->Add(asElement(sequence.get()), nullptr, 1), S_OK);
    // Gives the clone a value to copy, while the result and the parent are set so that their
    // absence from the clone means something.
    sequence->configuration()->setValue(u"Average");
    ASSERT_EQ(sequence->base()->putref_Result(make<FakeResultData>(u"1").get()), S_OK);

    ComPtr<ISequenceBase> clone;
    ASSERT_EQ(sequence->base()->Clone(clone.put()), S_OK);
    ASSERT_TRUE(clone);
    EXPECT_TRUE(query_class<workbench::SequenceBase>(clone.get()));
    EXPECT_EQ(childIds(clone.get()), std::vector<LONG>{});
    LONG id = 0;
    EXPECT_EQ(clone->get_ID(&id), S_OK);
    EXPECT_EQ(id, 100);
    ComPtr<ITestElement> parent;
    ComPtr<IResultData> result;
    ComPtr<IConfigData> configuration;
    EXPECT_EQ(clone->get_Parent(parent.put()), S_OK);
    EXPECT_EQ(clone->get_Result(result.put()), S_OK);
    ASSERT_EQ(clone->get_Configuration(configuration.put()), S_OK);
    EXPECT_FALSE(parent);
    EXPECT_FALSE(result);
    const ComPtr<fakes::FakeConfigData> cloned = query_class<fakes::FakeConfigData>(configuration.get());
    ASSERT_TRUE(cloned);
    // The configuration is a second object with an equal value, so a later change to one does not
    // show in the other.
    EXPECT_NE(cloned.get(), sequence->configuration());
    EXPECT_EQ(cloned->value(), u"Average");
}

TEST_F(SequenceBaseTest, StoredTreeLoadsThroughThePlugInAndSavesToTheSameBytes)
{
    // 100: 610 (with a result), [200: 710], each with its own values.
    const ComPtr<FakeSequence> original = sequenceOf(100, {610});
    const ComPtr<FakeSequence> group = sequenceOf(200, {710});
    ASSERT_EQ(original->Add(asElement(group.get()), nullptr, 1), S_OK);
    ASSERT_EQ(query_class<FakeTest>(child(original.get(), 1).get())->base()->putref_Result(
                  make<FakeResultData>(u"2").get()),
              S_OK);
    query_class<FakeTest>(child(original.get(), 1).get())->configuration()->setValue(u"7");
    query_class<FakeTest>(child(group.get(), 1).get())->limits()->setValue(u"EN 62353");
    ASSERT_EQ(group->base()->putref_Result(make<FakeResultData>(u"1").get()), S_OK);
    // Sets the element's own identifier apart from the test identifier it was made with, 711
    // against 710, so the stored form has to carry both.
    ASSERT_EQ(child(group.get(), 1)->put_ID(711), S_OK);
    const std::string stored = savedText(asElement(original.get()), 3);
    EXPECT_NE(stored.find("<Sequence PlugInID=\"FAKE(IN)\" TestID=\"200\" ID=\"200\">"), std::string::npos);
    EXPECT_NE(stored.find("<TestElement PlugInID=\"FAKE(IN)\" TestID=\"710\" ID=\"711\">"), std::string::npos);

    // As a host loads a stored sequence: a fresh one from the plug-in (it carries a catalogue
    // child 110), then the stored form over it.
    const ComPtr<ITestElement> loaded = createByPlugIn(100);
    ASSERT_TRUE(loaded);
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    // Loading replaces the children the plug-in supplied: the catalogue child 110 goes, and 610
    // and 200 come from the stored form.
    ASSERT_EQ(workbench::ElementLoader::load(loaded.get(), parse(stored).get(), log.get()), S_OK);
    EXPECT_TRUE(log->messages().empty());
    // Equal text covers the results, configurations, limits and changed identifier at every level
    // in one comparison.
    EXPECT_EQ(savedText(loaded.get(), 3), stored);
    // Making the top element and loading the ones below it all share one plug-in object from the
    // directory.
    EXPECT_EQ(fakes::FakePlugIn::initializeCount(), 1) << "the plug-in is made and initialised once";

    const ComPtr<FakeSequence> sequence = query_class<FakeSequence>(loaded.get());
    EXPECT_EQ(childIds(sequence->base()), (std::vector<LONG>{610, 200}));
    for (LONG index = 1; index <= 2; ++index)
        EXPECT_EQ(parentOf(child(sequence.get(), index).get()).get(), loaded.get());

    // Here the loader makes the top element itself from the stored attributes, where above it
    // filled one already made; both ways must save to the same text.
    const ComPtr<ITestElement> created = workbench::ElementLoader::create(parse(stored).get(), log.get());
    ASSERT_TRUE(created);
    EXPECT_EQ(savedText(created.get(), 3), stored);
}

TEST_F(SequenceBaseTest, LoadLeavesOutChildrenThatCannotBeMadeAndTellsTheLog)
{
    const ComPtr<ITestElement> sequence = createByPlugIn(100);
    ASSERT_TRUE(sequence);
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    // Four of the six stored children are left out: a plug-in that is not registered, a missing
    // TestID, a test the plug-in does not make, and a tag in the wrong letter case. Load still
    // answers S_OK, because a child that cannot be made does not spoil the rest.
    ASSERT_EQ(sequence->Load(parse("<Sequence PlugInID=\"FAKE(IN)\" TestID=\"100\" ID=\"100\">"
                                   "<TestElement PlugInID=\"OTHER(IN)\" TestID=\"610\" ID=\"610\"/>"
                                   "<TestElement PlugInID=\"FAKE(IN)\" ID=\"611\"/>"
                                   "<TestElement PlugInID=\"FAKE(IN)\" TestID=\"9100\" ID=\"9100\"/>"
                                   "<testelement PlugInID=\"FAKE(IN)\" TestID=\"612\" ID=\"612\"/>"
                                   "<TestElement PlugInID=\"FAKE(IN)\" TestID=\"620\" ID=\"621\"/>"
                                   "<Sequence PlugInID=\"FAKE(IN)\" TestID=\"300\" ID=\"300\"/>"
                                   "</Sequence>")
                                 .get(),
                             log.get()),
              S_OK);
    const ComPtr<FakeSequence> loaded = query_class<FakeSequence>(sequence.get());
    // The first child kept was made as test 620 but is stored with identifier 621, and the stored
    // identifier wins.
    EXPECT_EQ(childIds(loaded->base()), (std::vector<LONG>{621, 300}));
    EXPECT_EQ(childIds(query_class<FakeSequence>(child(loaded.get(), 2).get())->base()), std::vector<LONG>{})
        << "the stored group holds no children, so its catalogue child goes";
    // Three messages for four children left out: one of them is passed over without a message.
    EXPECT_EQ(log->messages().size(), 3u);
}

// A stored tree thousands of levels deep would exhaust the stack of the loader, which loads each
// level through the plug-in: the levels below the limit are left out and told once.
TEST_F(SequenceBaseTest, LoadLeavesOutWhatIsStoredTooDeepAndTellsTheLogOnce)
{
    constexpr int levels = 10000;
    std::string text;
    // Identifiers run from 1 at the top to 10000, so an identifier tells the depth at which an
    // element was stored.
    for (int level = 0; level < levels; ++level)
        text += "<Sequence PlugInID=\"FAKE(IN)\" TestID=\"100\" ID=\"" + std::to_string(level + 1) + "\">";
    text += "<TestElement PlugInID=\"FAKE(IN)\" TestID=\"610\" ID=\"610\"/>";
    for (int level = 0; level < levels; ++level) text += "</Sequence>";
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    {
        const ComPtr<ITestElement> loaded = workbench::ElementLoader::create(parse(text).get(), log.get());
        ASSERT_TRUE(loaded);
        // The top element and max_depth levels below it are loaded.
        ComPtr<ITestElement> deepest;
        // The top has identifier 1, so the last level loaded has max_depth + 1. With the limit of
        // 256 named in the message, 257 is found and 258 is not.
        ASSERT_EQ(loaded.as<ITestContainer>()->FindElement(workbench::ElementLoader::max_depth + 1, deepest.put()), S_OK);
        ASSERT_TRUE(deepest);
        // The cut leaves an empty group: neither the stored child nor the catalogue child of a
        // freshly made sequence remains in it.
        EXPECT_EQ(childIds(query_class<FakeSequence>(deepest.get())->base()), std::vector<LONG>{});
        ComPtr<ITestElement> below;
        ASSERT_EQ(loaded.as<ITestContainer>()->FindElement(workbench::ElementLoader::max_depth + 2, below.put()), S_OK);
        EXPECT_FALSE(below);
    }
    // Thousands of levels are missing, yet one message stands for them all.
    ASSERT_EQ(log->messages().size(), 1u);
    EXPECT_NE(log->messages().front().find(u"deeper than 256"), std::u16string::npos);
}

TEST_F(SequenceBaseTest, SaveLeavesOutChildrenThatSaveNothingAndPassesFailuresOn)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2});
    // A child that has nothing to save is skipped without failing the sequence, unlike the failing
    // child further down.
    query_class<FakeTest>(child(sequence.get(), 1).get())->saveNothing = true;
    const std::string text = savedText(asElement(sequence.get()), 0);
    // The closing quote keeps this from matching the sequence's own 100, while TestID="1" would
    // match as well.
    EXPECT_EQ(text.find("ID=\"1\""), std::string::npos);
    EXPECT_NE(text.find("<TestElement PlugInID=\"FAKE(IN)\" TestID=\"2\" ID=\"2\">"), std::string::npos);

    // The failure is set two levels down, in the configuration of a child, and has to come up
    // through the child and the sequence.
    query_class<FakeTest>(child(sequence.get(), 2).get())->configuration()->failSave = true;
    const ComPtr<workbench::XmlDocument> document = newDocument();
    // Non-null at the start, so the null check shows that a failed Save clears its output and
    // hands out no half-built element.
    IXmlElement* saved = reinterpret_cast<IXmlElement*>(&saved);
    EXPECT_EQ(sequence->Save(document->interface<IXmlDocument>(), contractValue(SaveMode::Template), &saved), E_FAIL);
    EXPECT_EQ(saved, nullptr);
}

TEST_F(SequenceBaseTest, PrintsItsOwnPartsThenEveryChild)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2});
    const ComPtr<workbench::Report> report = make<workbench::Report>();
    // Called on the container itself. The expected journal has its own two parts first, then for
    // each child the line naming it followed by the same two parts.
    ASSERT_EQ(sequence->base()->PrintReport(report->interface<IReport>(), nullptr), S_OK);
    EXPECT_EQ(fakes::journal(),
              (std::vector<std::string>{"print PlugInData 3", "print ExpectedResult none", "print element 1",
                                        "print PlugInData 3", "print ExpectedResult none", "print element 2",
                                        "print PlugInData 3", "print ExpectedResult none"}));
}

TEST_F(SequenceBaseTest, TerminateAndUpdateReferencesReachEveryChild)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1, 2});
    const ComPtr<FakeSequence> group = sequenceOf(200, {3});
    ASSERT_EQ(sequence->Add(asElement(group.get()), nullptr, 1), S_OK);
    // Keeps child 1 alive past Terminate, so that its parent link can still be asked for.
    const ComPtr<ITestElement> kept = child(sequence.get(), 1);

    // The order is parent before children, and a group's children come directly after it: 200,
    // then 3.
    ASSERT_EQ(sequence->UpdateReferences(), S_OK);
    EXPECT_EQ(fakes::journal(), (std::vector<std::string>{"update 100", "update 1", "update 2", "update 200", "update 3"}));

    // Emptied so that the next comparison sees the Terminate calls alone.
    fakes::journal().clear();
    ASSERT_EQ(sequence->Terminate(), S_OK);
    EXPECT_EQ(fakes::journal(), (std::vector<std::string>{"terminate 100", "terminate 1", "terminate 2", "terminate 200", "terminate 3"}));
    EXPECT_FALSE(parentOf(kept.get()));
    EXPECT_EQ(sequence->base(), nullptr) << "the sequence dropped its base";
}

TEST_F(SequenceBaseTest, AnswersTheHostThroughITestElement)
{
    const ComPtr<FakeSequence> sequence = sequenceOf(100, {1});
    // Asks the container itself, not the fake sequence that owns it, so the answers below are its
    // own.
    const ComPtr<ITestElement> element = ComPtr<ISequenceBase>(sequence->base()).as<ITestElement>();
    ASSERT_TRUE(element);
    EXPECT_TRUE(query_class<workbench::SequenceBase>(element.get()));
    ComPtr<ITestElement> clone;
    ASSERT_EQ(element->Clone(clone.put()), S_OK);
    EXPECT_EQ(childIds(query_class<workbench::SequenceBase>(clone.get())->interface<ISequenceBase>()),
              std::vector<LONG>{});
    EXPECT_EQ(element->Perform(nullptr), E_NOTIMPL);
    // Starts as false, so the true expected below must have been written by the call.
    VARIANT_BOOL accepted = VARIANT_FALSE;
    EXPECT_EQ(element->QuerySetParent(nullptr, &accepted), S_OK);
    EXPECT_EQ(accepted, VARIANT_TRUE);
    // Starts with a number in it, so an empty result shows that the call replaced the old content.
    Variant list(std::int32_t{1});
    EXPECT_EQ(element->GetMeasurementList(list.put()), S_OK);
    EXPECT_TRUE(list.isEmpty());
}

// A suite of its own that borrows the fake plug-in's registration and the per-test reset of the
// initialise counter.
class PlugInDirectoryTest : public SequenceBaseTest {};

TEST_F(PlugInDirectoryTest, MakesEachPlugInOnceByItsRegistration)
{
    const ComPtr<workbench::PlugInDirectory> directory = workbench::PlugInDirectory::shared();
    const ComPtr<IPlugIn> first = directory->plugIn(fakes::FakePlugIn::plug_in_id, nullptr);
    const ComPtr<IPlugIn> second = directory->plugIn(fakes::FakePlugIn::plug_in_id, nullptr);
    ASSERT_TRUE(first);
    // The second request gets the very same object, and the count of 1 shows that it was not
    // initialised again.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(fakes::FakePlugIn::initializeCount(), 1);
    EXPECT_FALSE(directory->plugIn(u"OTHER(IN)", nullptr));

    // A ProgID is on record here but leads to no class. The outcome is the same null as for a
    // plug-in the directory has not heard of.
    directory->setProgId(u"BROKEN(IN)", u"No.Such.Class");
    EXPECT_FALSE(directory->plugIn(u"BROKEN(IN)", nullptr));
}

TEST_F(PlugInDirectoryTest, KeepsAPlugInThatTheHostMadeItself)
{
    const ComPtr<workbench::PlugInDirectory> directory = workbench::PlugInDirectory::shared();
    const ComPtr<fakes::FakePlugIn> own = make<fakes::FakePlugIn>();
    // Added before anyone asks for this identifier. The directory then hands out this object
    // although a ProgID is on record for it, and the count of 0 shows that neither add nor the
    // lookup initialises it.
    ASSERT_EQ(directory->add(own->interface<IPlugIn>()), S_OK);
    EXPECT_EQ(directory->plugIn(fakes::FakePlugIn::plug_in_id, nullptr).get(), own->interface<IPlugIn>());
    EXPECT_EQ(fakes::FakePlugIn::initializeCount(), 0);
    EXPECT_EQ(directory->add(nullptr), E_POINTER);
}

} // namespace
