// Interfaces and a runtime object with several of them, for identity and dispatch tests.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"

#include <string>
#include <vector>

// The order of the methods is the order of the vtable slots. The protected destructor keeps
// callers from deleting through the interface, which leaves Release to end the object.
struct IShape : IDispatch {
    static constexpr IID iid = make_guid("A1B2C3D4-0001-4000-8000-00000000AA01");
    virtual HRESULT STDMETHODCALLTYPE get_Sides(LONG* sides) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Sides(LONG sides) = 0;

protected:
    ~IShape() = default;
};

struct IPolygon : IShape {
    static constexpr IID iid = make_guid("A1B2C3D4-0002-4000-8000-00000000AA02");
    virtual HRESULT STDMETHODCALLTYPE Label(BSTR key, BSTR caption, BSTR units, BSTR unitList) = 0;
    virtual HRESULT STDMETHODCALLTYPE Scale(double factor, SHORT times, double* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Describe(VARIANT detail, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Fail(LONG code) = 0;

protected:
    ~IPolygon() = default;
};

// Derives from IUnknown and not from IDispatch, which gives an object that implements it a second,
// separate interface branch to query.
struct IColoured : IUnknown {
    static constexpr IID iid = make_guid("A1B2C3D4-0003-4000-8000-00000000AA03");
    virtual HRESULT STDMETHODCALLTYPE get_Colour(LONG* colour) = 0;

protected:
    ~IColoured() = default;
};

// An object with two interface branches. Dispatch goes through the table below, which has no entry
// for get_Colour, so that method is reached through IColoured.
class CPolygon : public ComObject<CPolygon, IPolygon, IShape, IColoured> {
public:
    static constexpr GUID class_id = make_guid("A1B2C3D4-00FF-4000-8000-00000000AAFF");

    HRESULT STDMETHODCALLTYPE get_Sides(LONG* sides) override
    {
        if (!sides) return E_POINTER;
        *sides = m_sides;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Sides(LONG sides) override
    {
        m_sides = sides;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Label(BSTR key, BSTR caption, BSTR units, BSTR unitList) override
    {
        // Starts afresh on each call, so labels holds the four texts of the latest call in
        // parameter order, which shows how arguments were matched to parameters.
        labels.clear();
        for (BSTR s : {key, caption, units, unitList}) labels.push_back(Bstr(s).toUtf8());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scale(double factor, SHORT times, double* result) override
    {
        if (!result) return E_POINTER;
        *result = factor * times;
        return S_OK;
    }
    // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND and yields
    // "plain". Any other value, even an empty variant, yields "detailed".
    HRESULT STDMETHODCALLTYPE Describe(VARIANT detail, BSTR* text) override
    {
        if (!text) return E_POINTER;
        *text = nullptr;
        // The result is null before anything can throw, so a caller never sees an undefined
        // pointer after a failure.
        return guarded([&] {
            const bool omitted = detail.vt == VT_ERROR && detail.scode == DISP_E_PARAMNOTFOUND;
            *text = Bstr(omitted ? u"plain" : u"detailed").detach();
        });
    }
    HRESULT STDMETHODCALLTYPE Fail(LONG code) override
    {
        // guarded turns the exception into the returned code and leaves its description and source
        // as pending error information.
        return guarded([&] { throw HResultError(code, u"the polygon refused", u"CPolygon"); });
    }
    HRESULT STDMETHODCALLTYPE get_Colour(LONG* colour) override
    {
        if (!colour) return E_POINTER;
        *colour = 0x0000FF;
        return S_OK;
    }

    static std::span<const DispatchEntry<CPolygon>> dispatch_table()
    {
        // Reading and writing Sides share id 1 and are told apart by their flags. The table is
        // static because the returned span only points to it.
        static constexpr DispatchEntry<CPolygon> table[] = {
            dispatch_entry<CPolygon, &IShape::get_Sides>(1, DISPATCH_PROPERTYGET),
            dispatch_entry<CPolygon, &IShape::put_Sides>(1, DISPATCH_PROPERTYPUT),
            dispatch_entry<CPolygon, &IPolygon::Label>(0x60030005),
            dispatch_entry<CPolygon, &IPolygon::Scale>(3),
            dispatch_entry<CPolygon, &IPolygon::Describe>(4),
            dispatch_entry<CPolygon, &IPolygon::Fail>(5),
        };
        return table;
    }

    std::vector<std::string> labels;

protected:
    // Protected, so the object cannot be put on the stack or deleted directly; its life ends with
    // its reference count.
    ~CPolygon() override = default;

private:
    LONG m_sides = 3;
};
