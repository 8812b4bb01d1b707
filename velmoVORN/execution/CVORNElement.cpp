/*
 * Implements a runnable element around a host base object: element properties are forwarded to the
 * base, while the run and its commands go to GuidedPerformance with the concrete class. The
 * constructor creates the base and gives it this element's records, which are looked up through
 * the base again whenever they are needed. Beside the base stands the run state: a session with
 * its subscription, a guide link and a setup. InitAutoRun lends these from outside, whereas a
 * standalone element makes its own session in beginRun. Links between records and element must be
 * cut before the base is replaced or released.
 */
#include "velmoVORN/execution/CVORNElement.h"

#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/execution/GuidedPerformance.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <utility>

template <class Derived, class BaseInterface, class... Extra>
CVORNElement<Derived, BaseInterface, Extra...>::CVORNElement()
{
    // Derived names the host class to create in kBaseClassID. A failure throws, so no element
    // comes into being without a base; only releaseBase leaves m_base null later.
    THROW_IF_FAILED(CoCreateInstance(Derived::kBaseClassID, nullptr, CLSCTX_INPROC_SERVER, BaseInterface::iid,
                                     m_base.put_void()));
    // A success code with a null pointer must not get past this line, because the next one
    // dereferences m_base.
    if (!m_base) throw HResultError(E_NOINTERFACE);
    element_support::giveOwnRecords(*m_base, owner());
}

// ITestElement: forwarded operations.

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_PlugInID(BSTR* pVal)
{
    // Two steps are nested here: withBase supplies the base's interface pointer, and the outer
    // helper receives the call as a lambda together with the caller's result pointer. The other
    // forwarded getters follow the same pattern for numbers and objects.
    return element_support::forwardText(
        pVal, [&](BSTR* text) { return withBase([&](BaseInterface* base) { return base->get_PlugInID(text); }); });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_TestID(LONG* pVal)
{
    return element_support::forwardNumber(
        pVal, [&](LONG* value) { return withBase([&](BaseInterface* base) { return base->get_TestID(value); }); });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_ID(LONG* pVal)
{
    return element_support::forwardNumber(
        pVal, [&](LONG* value) { return withBase([&](BaseInterface* base) { return base->get_ID(value); }); });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::put_ID(LONG lID)
{
    // The base's failure is dropped on purpose of the contract here: the caller gets S_OK whether
    // or not the base took the number. putref_Parent answers in the same way.
    ignore_failure(withBase([&](BaseInterface* base) { return base->put_ID(lID); }));
    return S_OK;
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_Parent(ITestElement** pVal)
{
    return element_support::forwardObject(pVal, [&](ITestElement** object) {
        return withBase([&](BaseInterface* base) { return base->get_Parent(object); });
    });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::putref_Parent(ITestElement* itePar)
{
    ignore_failure(withBase([&](BaseInterface* base) { return base->putref_Parent(itePar); }));
    return S_OK;
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_Info(IElementInfo** pVal)
{
    return element_support::forwardObject(pVal, [&](IElementInfo** object) {
        return withBase([&](BaseInterface* base) { return base->get_Info(object); });
    });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_Filter(IElementFilter** pVal)
{
    return element_support::forwardObject(pVal, [&](IElementFilter** object) {
        return withBase([&](BaseInterface* base) { return base->get_Filter(object); });
    });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_Result(IResultData** pVal)
{
    return element_support::forwardObject(pVal, [&](IResultData** object) {
        return withBase([&](BaseInterface* base) { return base->get_Result(object); });
    });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_Limits(ILimitData** pVal)
{
    return element_support::forwardObject(pVal, [&](ILimitData** object) {
        return withBase([&](BaseInterface* base) { return base->get_Limits(object); });
    });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_Configuration(IConfigData** pVal)
{
    return element_support::forwardObject(pVal, [&](IConfigData** object) {
        return withBase([&](BaseInterface* base) { return base->get_Configuration(object); });
    });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::Perform(ITestSetup* itsSetup)
{
    return GuidedPerformance::Perform(static_cast<Derived&>(*this), itsSetup);
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::QuerySetParent(ITestElement*, VARIANT_BOOL* pVal)
{
    // The proposed parent is left unnamed and is not passed on, so the answer cannot depend on it.
    return element_support::acceptParent(pVal);
}

// IVORNTest

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_ExpectedUnits(BSTR* pVal)
{
    // The expected units live in the element itself and not in the base, which is why finishClone
    // has to copy them separately.
    return element_support::copyText(m_expectedUnits, pVal);
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::put_ExpectedUnits(BSTR sExpectedUnits)
{
    return element_support::storeText(sExpectedUnits, m_expectedUnits);
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::get_Stopped(VARIANT_BOOL* pVal)
{
    // Holding no session is what stopped means: it is so before a session is taken, after
    // ResetAutoRun, and already during endSession, which empties m_session before the session is
    // told to end.
    return element_support::answerStopped(!m_session, pVal);
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::AbortTest()
{
    return GuidedPerformance::AbortTest(static_cast<Derived&>(*this));
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::NATest()
{
    return GuidedPerformance::NATest(static_cast<Derived&>(*this));
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::NextTest()
{
    return GuidedPerformance::NextTest(static_cast<Derived&>(*this));
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::PrevTest()
{
    return GuidedPerformance::PrevTest(static_cast<Derived&>(*this));
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::SkipTest()
{
    return GuidedPerformance::SkipTest(static_cast<Derived&>(*this));
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::InitAutoRun(IUnknown* VTI, IUnknown* frmTestGuide,
                                                                    ITestSetup* itsSetup)
{
    // The work runs inside guarded because taking a session builds handlers and subscribes them,
    // and an exception must not cross the interface; the caller gets an HRESULT instead.
    return guarded([&] {
        // The class identity is queried because VTI arrives as a bare IUnknown. If it is no
        // CVORNInstrument, takeSession gets null and the element stays without a session.
        takeSession(query_class<CVORNInstrument>(VTI));
        m_testGuide = query_class<CVORNGuideLink>(frmTestGuide);
        m_setup.reset(itsSetup);
        // With this flag false, beginRun keeps the lent session instead of replacing it with a new
        // one.
        m_standalone = false;
    });
}

template <class Derived, class BaseInterface, class... Extra>
HRESULT CVORNElement<Derived, BaseInterface, Extra...>::ResetAutoRun()
{
    // The lent session is let go but not ended: EndSession is called only by endSession, so
    // whoever lent it can go on using it for the next element.
    dropSession();
    m_testGuide.reset();
    m_setup.reset();
    return S_OK;
}

// IRecordOwner

template <class Derived, class BaseInterface, class... Extra>
LONG CVORNElement<Derived, BaseInterface, Extra...>::ownerTestID() noexcept
{
    return element_support::testIdOf(m_base.get());
}

// Internal operations.

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::SetBase(ComPtr<BaseInterface> base) noexcept
{
    // A null base is ignored, so the element keeps the one it has.
    if (!base) return;
    if (m_base) {
        // Unlinking finds the records through m_base, so it must come before the exchange.
        // Afterwards it would act on the new base's records, and the old ones would keep their
        // link to this element.
        unlinkAll();
        ignore_failure(m_base->Detach());
    }
    // The records of the new base are not linked here; for a clone, finishClone does that
    // afterwards.
    m_base = std::move(base);
}

template <class Derived, class BaseInterface, class... Extra>
ComPtr<CVORNTestConfiguration> CVORNElement<Derived, BaseInterface, Extra...>::ConfigurationData() const noexcept
{
    return element_support::ownConfiguration(m_base.get());
}

template <class Derived, class BaseInterface, class... Extra>
ComPtr<CVORNLimitData> CVORNElement<Derived, BaseInterface, Extra...>::LimitData() const noexcept
{
    return element_support::ownLimits(m_base.get());
}

template <class Derived, class BaseInterface, class... Extra>
ComPtr<CVORNResultData> CVORNElement<Derived, BaseInterface, Extra...>::ResultData() const noexcept
{
    // The record is fetched from the base on each call and not cached, so one that was replaced or
    // removed through the base is noticed at once. Callers must expect null, as resetResult and
    // resultForRecording do.
    return element_support::ownResult(m_base.get());
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::linkConfiguration(IRecordOwner* newOwner) noexcept
{
    // newOwner is null when unlinkAll cuts the link, and the clone's own owner when finishClone
    // sets it. This element's owner() goes along in both cases.
    element_support::linkConfiguration(m_base.get(), newOwner, owner());
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::linkLimits(IRecordOwner* newOwner) noexcept
{
    element_support::linkLimits(m_base.get(), newOwner, owner());
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::unlinkAll() noexcept
{
    unlinkChildren();
    linkConfiguration(nullptr);
    linkLimits(nullptr);
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::releaseBase() noexcept
{
    // The first call leaves m_base null, so a repeated one ends here.
    if (!m_base) return;
    unlinkAll();
    ignore_failure(m_base->Detach());
    m_base.reset();
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::finishClone(Derived& clone) const noexcept
{
    // The clone must already have its base, because linking reaches the records through the
    // clone's m_base. From here on its records answer to the clone and not to the element it was
    // copied from.
    clone.linkConfiguration(clone.owner());
    ignore_failure(clone.put_ExpectedUnits(Bstr(m_expectedUnits).get()));
    clone.linkLimits(clone.owner());
}

// The run control.

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::takeSession(ComPtr<CVORNInstrument> session)
{
    // The subscription is dropped before its session is replaced, so that the old session can no
    // longer call this element's handlers. Passing a null session simply clears both.
    m_subscription.reset();
    m_session = std::move(session);
    if (!m_session) return;
    // An element may answer no handlers; it then holds the session without hearing its events.
    if (std::optional<CVORNInstrument::Handlers> handlers = sessionHandlers())
        m_subscription = m_session->Subscribe(std::move(*handlers));
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::dropSession() noexcept
{
    // The subscription goes first, while the element's reference still keeps its session alive.
    m_subscription.reset();
    m_session.reset();
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::endSession()
{
    // The element is stopped before the end goes out: its own end is none of its events, and
    // whatever the end raises finds the element without a session.
    const ComPtr<CVORNInstrument> session = std::exchange(m_session, nullptr);
    m_subscription.reset();
    // The local reference keeps the session alive during its own end, since m_session has already
    // given it up.
    if (session) session->EndSession();
}

template <class Derived, class BaseInterface, class... Extra>
bool CVORNElement<Derived, BaseInterface, Extra...>::canRun()
{
    // Without a setup to ask, nothing refuses the run.
    if (!m_setup) return true;
    VARIANT_BOOL answer = VARIANT_TRUE;
    // A setup that cannot answer does not block the run; only a successful call that says no does.
    if (FAILED(m_setup->CanRun(self(), &answer))) return true;
    // VARIANT_TRUE is -1, so the comparison is made with VARIANT_FALSE, which is 0: an answer of 1
    // also counts as yes.
    return answer != VARIANT_FALSE;
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::elementDone()
{
    // ElementDone runs outside code that may call ResetAutoRun and clear m_setup; the local copy
    // keeps the setup alive until the call returns.
    const ComPtr<ITestSetup> setup = m_setup;
    if (setup) ignore_failure(setup->ElementDone(self()));
}

template <class Derived, class BaseInterface, class... Extra>
ComPtr<IStandardCollection> CVORNElement<Derived, BaseInterface, Extra...>::selectedStandards()
{
    ComPtr<IStandardCollection> standards;
    // Callers must be ready for null, which comes back without a setup and also when the setup
    // hands out no collection.
    if (m_setup) ignore_failure(m_setup->get_SelectedStandards(standards.put()));
    return standards;
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::showResult()
{
    // The window may re-enter this element while it updates, and ResetAutoRun would then clear
    // m_testGuide. The copy keeps the link alive for the whole call, here and in refreshMtiData.
    const ComPtr<CVORNGuideLink> guide = m_testGuide;
    if (guide) guide->ShowResult(self());
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::refreshMtiData()
{
    const ComPtr<CVORNGuideLink> guide = m_testGuide;
    if (guide) guide->RefreshMtiData();
}

template <class Derived, class BaseInterface, class... Extra>
bool CVORNElement<Derived, BaseInterface, Extra...>::beginRun()
{
    // The result goes back to NotRun before the setup is asked. An accepted run therefore starts
    // from a reset result, while a refused one ends with no result at all.
    resetResult();
    // A stop requested during an earlier run must not carry over into this one.
    m_stopRequested = false;
    if (!canRun()) {
        removeResult();
        return false;
    }
    // The session is made only once the setup has agreed, so a refused standalone run creates
    // none. An element that is not standalone goes on with the session from InitAutoRun.
    if (m_standalone) takeSession(make<CVORNInstrument>());
    return true;
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::resetResult()
{
    // Without a result record there is nothing to reset, and none is created here;
    // resultForRecording does that when it is needed.
    if (ComPtr<CVORNResultData> result = ResultData())
        ignore_failure(guarded([&] { result->ResetResults(self(), CVORNResultData::NotRun); }));
}

template <class Derived, class BaseInterface, class... Extra>
void CVORNElement<Derived, BaseInterface, Extra...>::removeResult()
{
    if (m_base) ignore_failure(m_base->putref_Result(nullptr));
}

template <class Derived, class BaseInterface, class... Extra>
ComPtr<CVORNResultData> CVORNElement<Derived, BaseInterface, Extra...>::resultForRecording()
{
    if (!m_base) return nullptr;
    // A new record is put in when the base holds none of the plug-in's kind, for example after
    // removeResult. The temporary reference ends with this statement, so the base's own reference
    // must keep the record alive.
    if (!ResultData()) ignore_failure(m_base->putref_Result(make<CVORNResultData>().get()));
    // The record is read back from the base and not returned directly, so null tells the caller
    // that the base did not take it.
    return ResultData();
}

// The member bodies are visible only in this source file, so each element class needs its explicit
// instantiation here; a further one without such a line would fail to link. The sequence adds
// ITestContainer as an extra interface.
template class CVORNElement<CVORNTestElement, ITestElementBase>;
template class CVORNElement<CVORNSequence, ISequenceBase, ITestContainer>;
