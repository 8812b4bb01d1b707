/*
 * Forwards the interface calls common to test elements and sequences to the ElementCore held in
 * core_, so state, null checks and reference counts are handled there. Only cloning and the three
 * ITestElement operations at the end are answered here. Both Clone overloads go through makeClone,
 * which builds the derived type and has the core copy its parts.
 */
#include "workbench/framework/ElementBase.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "workbench/framework/SequenceBase.h"
#include "workbench/framework/TestElementBase.h"

namespace workbench {

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_Configuration(IConfigData** pVal)
{
    return core_.getConfiguration(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::putref_Configuration(IConfigData* icdConfig)
{
    return core_.setConfiguration(icdConfig);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_Limits(ILimitData** pVal)
{
    return core_.getLimits(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::putref_Limits(ILimitData* ildLimits)
{
    return core_.setLimits(ildLimits);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_Result(IResultData** pVal)
{
    return core_.getResult(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::putref_Result(IResultData* irdResult)
{
    return core_.setResult(irdResult);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_Info(IElementInfo** pVal)
{
    return core_.getInfo(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_Filter(IElementFilter** pVal)
{
    return core_.getFilter(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_Parent(ITestElement** pVal)
{
    return core_.getParent(pVal);
}

// The core stores this pointer without a reference, so the caller must clear it before the parent
// goes; get_Parent does add a reference for its caller.
template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::putref_Parent(ITestElement* itePar)
{
    return core_.setParent(itePar);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_PlugInID(BSTR* pVal)
{
    return core_.getPlugInId(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_TestID(LONG* pVal)
{
    return core_.getTestId(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::get_ID(LONG* pVal)
{
    return core_.getId(pVal);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::put_ID(LONG lID)
{
    return core_.setId(lID);
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    return core_.initialize(sPlugInID, lTestID, lID);
}

// Throws when a part cannot be cloned; the half-filled copy is then released with its ComPtr, and
// the Clone methods turn the exception into an HRESULT through guarded.
template <class Derived, class BaseInterface>
ComPtr<Derived> ElementBase<Derived, BaseInterface>::makeClone() const
{
    ComPtr<Derived> copy = make<Derived>();
    core_.cloneInto(copy->core_);
    return copy;
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::Clone(BaseInterface** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // The object from makeClone lives only to the end of this statement, so the caller's pointer
    // rests on the reference that the outer ComPtr holds and detach gives up.
    return guarded([&] { *pVal = ComPtr<BaseInterface>(makeClone()->template interface<BaseInterface>()).detach(); });
}

// Same copy as the other overload, handed out as ITestElement; the type of the out parameter picks
// between the two.
template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::Clone(ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = ComPtr<ITestElement>(makeClone()->template interface<ITestElement>()).detach(); });
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::Perform(ITestSetup*)
{
    return E_NOTIMPL;
}

// The answer does not depend on the parent offered, and putref_Parent does not ask for it.
template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::QuerySetParent(ITestElement*, VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_TRUE;
    return S_OK;
}

template <class Derived, class BaseInterface>
HRESULT ElementBase<Derived, BaseInterface>::GetMeasurementList(VARIANT* pVal)
{
    if (!pVal) return E_POINTER;
    // VariantInit marks the variant empty without freeing earlier content, so the caller should
    // pass one that owns nothing.
    VariantInit(pVal);
    return S_OK;
}

// The member bodies are in this file and the header declares these two instantiations extern, so a
// further derived class needs its own line in both places or it will not link. The two class
// headers are included above because makeClone needs the complete types.
template class ElementBase<TestElementBase, ITestElementBase>;
template class ElementBase<SequenceBase, ISequenceBase>;

} // namespace workbench
