// Plug-in elements as the plug-in builds them on the element bases: each owns one base made by
// class identity, gives it a configuration and limits, forwards to it, makes its result before a
// "ResultItem" is loaded, sets the parent of what it adds (a sequence), and detaches its base when
// it ends. A fake plug-in makes them by test identifier, as CreateTest does.
#pragma once

#include "FakeRecords.h"

#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"

#include <string>

namespace fakes {

inline int& liveElements()
{
    static int count = 0;
    return count;
}

template <class Self, class Base, class... More>
class FakeElementImpl : public ComObject<Self, ITestElement, More...> {
public:
    HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) override { return base_->get_PlugInID(pVal); }
    HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) override { return base_->get_TestID(pVal); }
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override { return base_->get_ID(pVal); }
    HRESULT STDMETHODCALLTYPE put_ID(LONG lID) override { return base_->put_ID(lID); }
    HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) override { return base_->get_Parent(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement* itePar) override
    {
        return base_ ? base_->putref_Parent(itePar) : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override { return base_->get_Info(pVal); }
    HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) override { return base_->get_Filter(pVal); }
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override { return base_->get_Result(pVal); }
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) override { return base_->get_Limits(pVal); }
    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override { return base_->get_Configuration(pVal); }
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override
    {
        return base_->Initialize(sPlugInID, lTestID, lID);
    }
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override
    {
        Bstr name;
        RETURN_IF_FAILED(ixeIn->get_Name(name.put()));
        if (name.view() == u"ResultItem") RETURN_IF_FAILED(base_->putref_Result(make<FakeResultData>().get()));
        return base_->Load(ixeIn, iprLog);
    }
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override
    {
        if (saveNothing) {
            *pVal = nullptr;
            return S_OK;
        }
        return base_->Save(ixdOwner, lSaveMode, pVal);
    }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override
    {
        journal().push_back("print element " + std::to_string(testId()));
        return base_->PrintReport(iarReport, itsSetup);
    }
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement*, VARIANT_BOOL* pVal) override
    {
        *pVal = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Terminate() override
    {
        journal().push_back("terminate " + std::to_string(testId()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateReferences() override
    {
        journal().push_back("update " + std::to_string(testId()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override
    {
        VariantInit(pVal);
        return S_OK;
    }

    Base* base() const noexcept { return base_.get(); }
    void setBase(ComPtr<Base> base)
    {
        if (base_) ignore_failure(base_->Detach());
        base_ = std::move(base);
    }
    LONG testId() const
    {
        LONG id = -1;
        if (base_) ignore_failure(base_->get_TestID(&id));
        return id;
    }
    FakeConfigData* configuration() const { return query_class<FakeConfigData>(part(&Base::get_Configuration).get()).get(); }
    FakeLimitData* limits() const { return query_class<FakeLimitData>(part(&Base::get_Limits).get()).get(); }
    FakeResultData* result() const { return query_class<FakeResultData>(part(&Base::get_Result).get()).get(); }

    bool saveNothing = false;

protected:
    explicit FakeElementImpl(const CLSID& baseClass)
    {
        ++liveElements();
        THROW_IF_FAILED(CoCreateInstance(baseClass, nullptr, CLSCTX_INPROC_SERVER, Base::iid, base_.put_void()));
        THROW_IF_FAILED(base_->putref_Configuration(make<FakeConfigData>().get()));
        THROW_IF_FAILED(base_->putref_Limits(make<FakeLimitData>().get()));
    }
    ~FakeElementImpl() override
    {
        if (base_) ignore_failure(base_->Detach());
        --liveElements();
    }

    ITestElement* self() noexcept { return this->template interface<ITestElement>(); }

    ComPtr<Base> base_;

private:
    template <class Part>
    ComPtr<IUnknown> part(HRESULT (STDMETHODCALLTYPE Base::*read)(Part**)) const
    {
        ComPtr<Part> object;
        if (base_) ignore_failure((base_.get()->*read)(object.put()));
        return ComPtr<IUnknown>(object.get());
    }
};

class FakeTest final : public FakeElementImpl<FakeTest, ITestElementBase> {
public:
    static constexpr GUID class_id = make_guid("6C3E1F0A-2B4D-4E5F-8A9B-0C1D2E3F4A61");
    FakeTest() : FakeElementImpl(CLSID_TestElementBase) {}

    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override
    {
        ComPtr<FakeTest> copy = make<FakeTest>();
        ComPtr<ITestElementBase> base;
        RETURN_IF_FAILED(base_->Clone(base.put()));
        copy->setBase(std::move(base));
        *pVal = ComPtr<ITestElement>(copy->self()).detach();
        return S_OK;
    }

protected:
    ~FakeTest() override = default;
};

class FakeSequence final : public FakeElementImpl<FakeSequence, ISequenceBase, ITestContainer> {
public:
    static constexpr GUID class_id = make_guid("6C3E1F0A-2B4D-4E5F-8A9B-0C1D2E3F4A62");
    FakeSequence() : FakeElementImpl(CLSID_SequenceBase) {}

    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override
    {
        ComPtr<FakeSequence> copy = make<FakeSequence>();
        ComPtr<ISequenceBase> base;
        RETURN_IF_FAILED(base_->Clone(base.put()));
        copy->setBase(std::move(base));
        LONG count = 0;
        RETURN_IF_FAILED(base_->get_Count(&count));
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<ITestElement> child;
            ComPtr<ITestElement> childCopy;
            RETURN_IF_FAILED(base_->get_item(index, child.put()));
            RETURN_IF_FAILED(child->Clone(childCopy.put()));
            RETURN_IF_FAILED(copy->Add(childCopy.get(), nullptr, 1));
        }
        *pVal = ComPtr<ITestElement>(copy->self()).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override
    {
        RETURN_IF_FAILED(FakeElementImpl::Load(ixeIn, iprLog));
        LONG count = 0;
        RETURN_IF_FAILED(base_->get_Count(&count));
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<ITestElement> child;
            RETURN_IF_FAILED(base_->get_item(index, child.put()));
            RETURN_IF_FAILED(child->putref_Parent(self()));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Terminate() override
    {
        RETURN_IF_FAILED(FakeElementImpl::Terminate());
        RETURN_IF_FAILED(base_.template as<ITestElement>()->Terminate());
        base_.reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateReferences() override
    {
        RETURN_IF_FAILED(FakeElementImpl::UpdateReferences());
        return base_->UpdateReferences();
    }

    // ITestContainer
    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override { return base_->get_Count(pVal); }
    HRESULT STDMETHODCALLTYPE get_item(LONG lIdx, ITestElement** pVal) override { return base_->get_item(lIdx, pVal); }
    HRESULT STDMETHODCALLTYPE Add(ITestElement* iteChild, ITestElement* iteRelative, LONG ecrRelation) override
    {
        RETURN_IF_FAILED(base_->Add(iteChild, iteRelative, ecrRelation));
        return iteChild->putref_Parent(self());
    }
    HRESULT STDMETHODCALLTYPE FindElement(LONG lElementID, ITestElement** pVal) override
    {
        return base_->FindElement(lElementID, pVal);
    }
    HRESULT STDMETHODCALLTYPE Remove(ITestElement* iteRemove) override { return base_->Remove(iteRemove); }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) override { return base_->get__NewEnum(pVal); }

protected:
    ~FakeSequence() override = default;
};

// A plug-in "FAKE(IN)": CreateTest makes a sequence for multiples of 100 (with one child of the
// identifier + 10, as a catalogue entry would carry), a test for other identifiers below 9000, and
// nothing from 9000 on.
class FakePlugIn final : public ComObject<FakePlugIn, IPlugIn> {
public:
    static constexpr std::u16string_view plug_in_id = u"FAKE(IN)";

    static int& initializeCount()
    {
        static int count = 0;
        return count;
    }

    template <class Element>
    static ComPtr<Element> makeElement(LONG testId)
    {
        ComPtr<Element> element = make<Element>();
        Bstr plugInId(plug_in_id);
        BSTR text = plugInId.get();
        THROW_IF_FAILED(element->Initialize(&text, testId, testId));
        return element;
    }

    HRESULT STDMETHODCALLTYPE get_ID(BSTR* pVal) override
    {
        *pVal = Bstr(plug_in_id).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Icon(LONG, LONG, LONG, IPictureDisp** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) override
    {
        *pVal = Bstr(u"Fake").detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Flags(LONG* pVal) override
    {
        *pVal = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Setup(IPlugInPanel** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ControlPanel(IPlugInPanel** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Tests(ITestContainer** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Version(BSTR* pVal) override
    {
        *pVal = Bstr(u"1.0.0").detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlugInMenu(IPlugInMenu** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(ILog*) override
    {
        ++initializeCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateTest(LONG iTestID, ITestElement** pVal) override
    {
        *pVal = nullptr;
        return guarded([&] {
            if (iTestID >= 9000) return;
            if (iTestID % 100 == 0) {
                ComPtr<FakeSequence> sequence = makeElement<FakeSequence>(iTestID);
                THROW_IF_FAILED(sequence->Add(makeElement<FakeTest>(iTestID + 10)->interface<ITestElement>(), nullptr, 1));
                *pVal = ComPtr<ITestElement>(sequence->interface<ITestElement>()).detach();
            } else {
                *pVal = ComPtr<ITestElement>(makeElement<FakeTest>(iTestID)->interface<ITestElement>()).detach();
            }
        });
    }
    HRESULT STDMETHODCALLTYPE CreateDUTData(IConfigData** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }

protected:
    ~FakePlugIn() override = default;
};

} // namespace fakes
