/*
 * Keeps an ordered list of child elements and runs operations over the tree below. Three
 * structures describe the same children and must change together: children_ owns the references,
 * identities_ holds the matching identity pointers, and positions_ maps an identity to a hint of
 * its index. insertChild, eraseChild and releaseChildren keep them in step. PrintReport,
 * UpdateReferences and Terminate call into children over a copy of the list, as such a call may
 * change the list itself.
 */
#include "workbench/framework/SequenceBase.h"

#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/framework/TestElementBase.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "platform/automation/VariantEnumerator.h"

#include <algorithm>
#include <set>
#include <utility>

namespace workbench {

namespace {

// The object's identity, for comparing two references to one object.
IUnknown* identityOf(IUnknown* object) noexcept
{
    // COM gives the same IUnknown pointer for every such query on one object, while its other
    // interface pointers may differ, so only this one can be compared.
    if (!object) return nullptr;
    ComPtr<IUnknown> identity;
    if (FAILED(object->QueryInterface(IUnknown::iid, identity.put_void()))) return object;
    // The reference taken by the query is dropped on return, so the result is good for comparison
    // only, and only while someone else keeps the object alive.
    return identity.get();
}

// Throws, so it may be called only from code that runs inside guarded, as Add and Remove do.
[[noreturn]] void fail(HRESULT code, std::u16string_view description)
{
    throw HResultError(code, std::u16string(description), std::u16string(SequenceBase::error_source));
}

ComPtr<ITestElement> parentOf(ITestElement* element)
{
    ComPtr<ITestElement> parent;
    // A failed get_Parent counts as having no parent, which ends the upward walk in isAncestor.
    if (FAILED(element->get_Parent(parent.put()))) parent.reset();
    return parent;
}

// The result is ignored so that a child that refuses does not stop the release of the others.
void releaseParentLink(ITestElement* child) noexcept { ignore_failure(child->putref_Parent(nullptr)); }

// The children of an element that is a container (a plug-in sequence, or a bare base), in order;
// none for a test.
std::vector<ComPtr<ITestElement>> childrenOf(ITestElement* element)
{
    std::vector<ComPtr<ITestElement>> children;
    LONG count = 0;
    // Generic, because the two container interfaces share get_Count and get_item but are separate
    // types.
    const auto collect = [&](auto* container) {
        if (FAILED(container->get_Count(&count))) return;
        // A negative count is raised to 0 before the cast, which would otherwise turn -1 into a
        // huge size.
        children.reserve(static_cast<std::size_t>(std::max<LONG>(count, 0)));
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<ITestElement> child;
            if (SUCCEEDED(container->get_item(index, child.put())) && child) children.push_back(std::move(child));
        }
    };
    if (const ComPtr<ITestContainer> container = ComPtr<ITestElement>(element).as<ITestContainer>())
        collect(container.get());
    else if (const ComPtr<ISequenceBase> base = ComPtr<ITestElement>(element).as<ISequenceBase>())
        collect(base.get());
    return children;
}

// An element that holds no children cannot contain a container, whatever parent links say.
bool holdsChildren(ITestElement* element)
{
    LONG count = 0;
    if (const ComPtr<ITestContainer> container = ComPtr<ITestElement>(element).as<ITestContainer>())
        return SUCCEEDED(container->get_Count(&count)) && count > 0;
    if (const ComPtr<ISequenceBase> base = ComPtr<ITestElement>(element).as<ISequenceBase>())
        return SUCCEEDED(base->get_Count(&count)) && count > 0;
    return false;
}

} // namespace

// Children that others still hold outlive the container, so their parent links are cleared here.
SequenceBase::~SequenceBase() { releaseChildren(); }

HRESULT STDMETHODCALLTYPE SequenceBase::get_Count(LONG* pVal)
{
    // isThisContainer sets probing_ and then asks another object for its Count. If that call
    // arrives here, the object forwards to this container, and probed_ records it.
    if (probing_) probed_ = true;
    if (!pVal) return E_POINTER;
    *pVal = static_cast<LONG>(children_.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE SequenceBase::get_item(LONG lIdx, ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (lIdx < 1 || static_cast<std::size_t>(lIdx) > children_.size()) return DISP_E_BADINDEX;
    // Indexes start at 1: with three children, 3 gives children_[2] and 4 has been refused above.
    return children_[static_cast<std::size_t>(lIdx) - 1].copy_to(pVal);
}

// positions_ alone decides whether the element is a child; the index it holds is a hint that is
// checked against identities_ and corrected when stale.
std::optional<std::size_t> SequenceBase::indexOf(ITestElement* element)
{
    IUnknown* const wanted = identityOf(element);
    const auto noted = positions_.find(wanted);
    if (noted == positions_.end()) return std::nullopt;
    // Take A, B, C noted at 0, 1, 2, then X inserted in front. B is still noted at 1, where A now
    // stands, so the scan below finds it at 2 and notes that. The size test covers a hint that
    // lies past the end after removals.
    if (noted->second < identities_.size() && identities_[noted->second] == wanted) return noted->second;
    const auto found = std::find(identities_.begin(), identities_.end(), wanted);
    if (found == identities_.end()) return std::nullopt;
    noted->second = static_cast<std::size_t>(found - identities_.begin());
    return noted->second;
}

// Whether element's container is this one: its owner forwards Count here.
bool SequenceBase::isThisContainer(ITestElement* element)
{
    if (identityOf(element) == identity()) return true;
    const ComPtr<ITestContainer> container = ComPtr<ITestElement>(element).as<ITestContainer>();
    if (!container) return false;
    probing_ = true;
    probed_ = false;
    LONG count = 0;
    // Only whether the call reached get_Count here matters, so both the count and the result are
    // ignored.
    ignore_failure(container->get_Count(&count));
    probing_ = false;
    // Reading the flag also resets it, leaving nothing behind for the next probe.
    return std::exchange(probed_, false);
}

bool SequenceBase::isAncestor(ITestElement* element) const
{
    IUnknown* const wanted = identityOf(element);
    std::set<IUnknown*> seen;
    // The walk starts at this container's parent, so the container itself is not tested here;
    // isThisContainer covers that case.
    for (ComPtr<ITestElement> above(core_.parent()); above; above = parentOf(above.get())) {
        IUnknown* const current = identityOf(above.get());
        if (current == wanted) return true;
        // An element met twice means that the parent links already form a loop; without this stop
        // the walk would never end.
        if (!seen.insert(current).second) return false;
    }
    return false;
}

void SequenceBase::checkAcceptable(ITestElement* child)
{
    if (!child) fail(SEQ_E_INVALID_CHILD, u"no element to add");
    // Needed besides the parent test below: Add sets no parent, so a child added a moment ago may
    // still report none.
    if (positions_.contains(identityOf(child)))
        fail(SEQ_E_INVALID_CHILD, u"the element is a child of this container already");
    if (parentOf(child)) fail(SEQ_E_INVALID_CHILD, u"the element is in a container already; remove it there first");
    if (isThisContainer(child) || (holdsChildren(child) && isAncestor(child)))
        fail(SEQ_E_INVALID_CHILD, u"the container cannot hold itself or one of its ancestors");
}

std::size_t SequenceBase::insertPosition(ITestElement* relative, LONG relation)
{
    if (relation != relation_after && relation != relation_before)
        fail(SEQ_E_BAD_RELATION, u"the relation code is neither 1 (after) nor 2 (before)");
    if (!relative) return relation == relation_after ? children_.size() : 0;
    const std::optional<std::size_t> index = indexOf(relative);
    if (!index) fail(SEQ_E_RELATIVE_NOT_FOUND, u"the relative element is not a child of this container");
    // With children A, B, C and relative B at index 1, "after" gives 2, between B and C, and
    // "before" gives 1, between A and B. With no relative the results are 3 and 0.
    return relation == relation_after ? *index + 1 : *index;
}

// Either all three structures take the child or none does: when a later step throws, the handlers
// undo the earlier ones in reverse. The child must not be held here already, because emplace would
// keep the old entry and the lists would hold it twice.
void SequenceBase::insertChild(std::size_t position, ITestElement* child)
{
    IUnknown* const identity = identityOf(child);
    const auto at = static_cast<std::ptrdiff_t>(position);
    children_.insert(children_.begin() + at, ComPtr<ITestElement>(child));
    try {
        identities_.insert(identities_.begin() + at, identity);
        try {
            // Children behind the new one keep their old hints; indexOf corrects each when it is
            // next looked up.
            positions_.emplace(identity, position);
        } catch (...) {
            identities_.erase(identities_.begin() + at);
            throw;
        }
    } catch (...) {
        children_.erase(children_.begin() + at);
        throw;
    }
}

void SequenceBase::eraseChild(std::size_t position) noexcept
{
    const auto at = static_cast<std::ptrdiff_t>(position);
    // The map key is read from identities_, so this must come before that entry is erased.
    positions_.erase(identities_[position]);
    identities_.erase(identities_.begin() + at);
    children_.erase(children_.begin() + at);
}

HRESULT STDMETHODCALLTYPE SequenceBase::Add(ITestElement* iteChild, ITestElement* iteRelative, LONG ecrRelation)
{
    return guarded([&] {
        // Both the child and the position are checked before anything is inserted, so a refused
        // Add leaves the children as they were.
        checkAcceptable(iteChild);
        insertChild(insertPosition(iteRelative, ecrRelation), iteChild);
    });
}

HRESULT STDMETHODCALLTYPE SequenceBase::FindElement(LONG lElementID, ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        // Preorder: the next element to look at is on top, its younger siblings below it.
        std::vector<ComPtr<ITestElement>> pending(children_.rbegin(), children_.rend());
        while (!pending.empty()) {
            const ComPtr<ITestElement> element = std::move(pending.back());
            pending.pop_back();
            LONG id = 0;
            // An element that cannot tell its identifier is no match, but its children are still
            // searched.
            if (SUCCEEDED(element->get_ID(&id)) && id == lElementID) {
                *pVal = ComPtr<ITestElement>(element).detach();
                return;
            }
            std::vector<ComPtr<ITestElement>> below = childrenOf(element.get());
            // Pushed in reverse so that the first child ends on top: with A (children A1, A2) and
            // its sibling B, the stack becomes B, A2, A1 and A1 is looked at next.
            std::move(below.rbegin(), below.rend(), std::back_inserter(pending));
        }
    });
}

HRESULT STDMETHODCALLTYPE SequenceBase::get__NewEnum(IUnknown** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        std::vector<Variant> items;
        items.reserve(children_.size());
        for (const ComPtr<ITestElement>& child : children_) items.emplace_back(static_cast<IDispatch*>(child.get()));
        *pVal = ComPtr<IUnknown>(makeEnumerator(std::move(items)).get()).detach();
    });
}

HRESULT STDMETHODCALLTYPE SequenceBase::Remove(ITestElement* iteRemove)
{
    return guarded([&] {
        const std::optional<std::size_t> index = indexOf(iteRemove);
        if (!index) fail(E_INVALIDARG, u"the element is not a child of this container");
        // This reference keeps the child alive after eraseChild, which may drop the last other
        // one, so that its parent link can still be cleared.
        const ComPtr<ITestElement> child = children_[*index];
        eraseChild(*index);
        releaseParentLink(child.get());
    });
}

void SequenceBase::loadChildren(IXmlElement* stored, ILog* log)
{
    releaseChildren();
    for (const ComPtr<IXmlElement>& part : fwxml::childElements(stored)) {
        const std::u16string name = fwxml::nameOf(part.get());
        if (name != TestElementBase::element_name && name != element_name) continue;
        if (const ComPtr<ITestElement> child = ElementLoader::create(part.get(), log))
            insertChild(children_.size(), child.get());
    }
}

HRESULT STDMETHODCALLTYPE SequenceBase::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    if (!ixeIn) return E_POINTER;
    return guarded([&] {
        // A lone result element updates only what core_ keeps. Passing it to loadChildren would
        // drop the present children, as that starts by releasing them.
        const bool resultOnly = fwxml::nameOf(ixeIn) == ElementCore::result_name;
        core_.load(ixeIn, iprLog);
        if (!resultOnly) loadChildren(ixeIn, iprLog);
    });
}

HRESULT STDMETHODCALLTYPE SequenceBase::Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        ComPtr<IXmlElement> element = core_.save(ixdOwner, lSaveMode, element_name);
        for (const ComPtr<ITestElement>& child : children_) {
            ComPtr<IXmlElement> stored;
            // One child that fails to save fails the whole call, and the caller's pointer stays
            // null because it is set last.
            THROW_IF_FAILED(child->Save(ixdOwner, lSaveMode, stored.put()));
            if (stored) fwxml::appendChild(element.get(), stored.get());
        }
        *pVal = element.detach();
    });
}

void SequenceBase::releaseChildren() noexcept
{
    // The lists are emptied before any child is called, so a child that calls back from
    // putref_Parent finds an empty container. The local vector keeps the children alive until the
    // loop is done.
    std::vector<ComPtr<ITestElement>> leaving = std::exchange(children_, {});
    identities_.clear();
    positions_.clear();
    for (const ComPtr<ITestElement>& child : leaving) releaseParentLink(child.get());
}

HRESULT STDMETHODCALLTYPE SequenceBase::Detach()
{
    core_.detach();
    releaseChildren();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE SequenceBase::PrintReport(IReport* iarReport, ITestSetup* itsSetup)
{
    if (!iarReport) return E_POINTER;
    core_.print(iarReport, itsSetup);
    // The copy holds its own references, so a child that adds or removes elements while printing
    // cannot upset the loop.
    const std::vector<ComPtr<ITestElement>> snapshot = children_;
    for (const ComPtr<ITestElement>& child : snapshot) ignore_failure(child->PrintReport(iarReport, itsSetup));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE SequenceBase::UpdateReferences()
{
    const std::vector<ComPtr<ITestElement>> snapshot = children_;
    for (const ComPtr<ITestElement>& child : snapshot) ignore_failure(child->UpdateReferences());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE SequenceBase::Terminate()
{
    // A child's Terminate may release the last outside reference to this container; this one keeps
    // it alive until Detach has run.
    const ComPtr<SequenceBase> self = selfRef();
    const std::vector<ComPtr<ITestElement>> snapshot = children_;
    for (const ComPtr<ITestElement>& child : snapshot) ignore_failure(child->Terminate());
    // Comes last, so that the children still have their parent links while they terminate.
    return Detach();
}

} // namespace workbench
