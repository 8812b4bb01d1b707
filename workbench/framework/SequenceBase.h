// The host's generic container (CLSID_SequenceBase): one per plug-in sequence or group, which
// forwards its ITestContainer and most ITestElement calls here. It keeps what ElementCore keeps and
// the children, in order, each owned by one reference.
//
// Add (iteChild, iteRelative, ecrRelation):
//   relation 1 (relation_after): right after iteRelative; with no relative, as the last child.
//   relation 2 (relation_before): right before iteRelative; with no relative, as the first child.
// Its failures carry error information (source "Velmo.SequenceBase"), checked in this order:
//   SEQ_E_INVALID_CHILD (0x8004A2C3): not an acceptable child: none given, already a child here, a
//     parent already set (remove it from its container first), or the container itself, its
//     owner or one of its ancestors (the tree would hold a cycle).
//   SEQ_E_BAD_RELATION (0x8004A2F2): a relation code other than 1 and 2.
//   SEQ_E_RELATIVE_NOT_FOUND (0x8004A2F1): iteRelative is not a child of this container.
// Add does not set the child's parent: the container's owner does that, as it alone knows itself.
// Remove, Load (which replaces the children), Detach and the container's end clear the parent link
// of every child they let go.
//
// Add, Remove and the search for a relative cost the same for any number of children as long as
// the children keep their places (appending, inserting after the child added last, removing from
// the end); an insertion or removal in front of others costs a scan of plain pointers besides the
// move of the vector. The cycle check walks up the parent links only for a would-be child that
// holds children of its own: an element without any cannot contain this container, so a chain
// grown at its bottom costs the same at any depth.
//
// FindElement searches the whole tree below, depth first in preorder, by element identifier (ID),
// without recursion, so any depth is searched. NewEnum enumerates a snapshot of the children as
// VT_DISPATCH items answering ITestElement.
//
// Stored form: as ElementCore.h, with the element name "Sequence", followed by the children, each
// the element that its own Save returns with the same save mode (a child that returns none is left
// out). Load recognises the children "TestElement" and "Sequence" and makes each through the
// plug-in that its "PlugInID" names (ElementLoader.h); a child that cannot be made is left out and
// told to the load log.
//
// Through ITestElement the object answers as TestElementBase does, except: Clone gives a clone of
// the container's own data (no children), Terminate terminates every child and then detaches, and
// UpdateReferences passes the call to every child.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/ElementBase.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace workbench {

// Relation codes of Add.
inline constexpr LONG relation_after = 1;
inline constexpr LONG relation_before = 2;

class SequenceBase : public ElementBase<SequenceBase, ISequenceBase> {
public:
    static constexpr GUID class_id = make_guid("B2E95D17-6C0A-4F3E-8A41-D7F2639C0E85");
    static constexpr std::u16string_view element_name = u"Sequence";
    static constexpr std::u16string_view error_source = u"Velmo.SequenceBase";

    SequenceBase() = default;

    // ISequenceBase, and the same operations of ITestElement; the shared ones in ElementBase.
    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override;
    // lIdx from 1 to Count; others fail with DISP_E_BADINDEX.
    HRESULT STDMETHODCALLTYPE get_item(LONG lIdx, ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Add(ITestElement* iteChild, ITestElement* iteRelative, LONG ecrRelation) override;
    // Null with S_OK when no element below has that identifier.
    HRESULT STDMETHODCALLTYPE FindElement(LONG lElementID, ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) override;
    // An element that is not a child here fails with E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE Remove(ITestElement* iteRemove) override;
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    // Drops configuration, limits, result, the parent link and the children.
    HRESULT STDMETHODCALLTYPE Detach() override;
    // The container's own parts, then every child's PrintReport.
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;

    // ITestElement's own operations.
    HRESULT STDMETHODCALLTYPE Terminate() override;

    const std::vector<ComPtr<ITestElement>>& children() const noexcept { return children_; }

protected:
    ~SequenceBase() override;

private:
    std::optional<std::size_t> indexOf(ITestElement* element);
    void checkAcceptable(ITestElement* child);
    bool isThisContainer(ITestElement* element);
    bool isAncestor(ITestElement* element) const;
    void eraseChild(std::size_t position) noexcept;
    std::size_t insertPosition(ITestElement* relative, LONG relation);
    void insertChild(std::size_t position, ITestElement* child);
    void releaseChildren() noexcept;
    void loadChildren(IXmlElement* stored, ILog* log);

    std::vector<ComPtr<ITestElement>> children_;
    // The identity of each child, at the child's position.
    std::vector<IUnknown*> identities_;
    // Every child's identity with the position it was last seen at: exact until an insertion or a
    // removal in front of it moves it, then found again in identities_ and noted anew.
    std::unordered_map<IUnknown*, std::size_t> positions_;
    // Set while Add asks a would-be child whether its container is this one.
    bool probing_ = false;
    bool probed_ = false;
};

} // namespace workbench
