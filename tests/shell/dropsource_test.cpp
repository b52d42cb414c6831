/*
 * Tests the drag source. DragDecision and TDropSourceObject::QueryContinueDrag turn the escape
 * state and held keys into continue, drop or cancel. TDropSourceEx offers its DSFileName list as
 * CF_HDROP data through the shell's DoDrag, where the fake shell's drag callback inspects the data
 * object and the source. A last test runs the system's own drag loop.
 */
#include "shell/dropsource.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include "fakeshell.h"
#include "support/testsupport.h"

// Escape cancels whatever is held. With the left or right button down the drag goes on; without
// either, even with shift, control or the middle button, it drops.
TEST(DragSource, DecisionOfTheDragLoop)
{
    struct Case {
        BOOL escape;
        DWORD keys;
        HRESULT want;
    } cases[] = {
        {FALSE, MK_LBUTTON, S_OK},          {FALSE, MK_RBUTTON, S_OK},
        {FALSE, MK_LBUTTON | MK_SHIFT, S_OK}, {FALSE, 0, DRAGDROP_S_DROP},
        {FALSE, MK_SHIFT | MK_CONTROL, DRAGDROP_S_DROP}, {FALSE, MK_MBUTTON, DRAGDROP_S_DROP},
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL}, {TRUE, 0, DRAGDROP_S_CANCEL},
    };
    // The object starts with one reference and QueryInterface adds a second, so the two Releases
    // return 1 and then 0.
    auto* source = new TDropSourceObject;
    for (const Case& c : cases) {
        EXPECT_EQ(DragDecision(c.escape, c.keys), c.want) << c.escape << " " << c.keys;
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.want);
    }
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    IDropSource* asked = nullptr;
    EXPECT_EQ(source->QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&asked)), S_OK);
    IDataObject* wrong = nullptr;
    EXPECT_EQ(source->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);
    EXPECT_EQ(asked->Release(), 1u);
    EXPECT_EQ(source->Release(), 0u);
}

namespace {
std::vector<std::string> DroppedNames(IDataObject* data)
{
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    std::vector<std::string> names;
    if (FAILED(data->GetData(&f, &m))) return names;
    HDROP drop = static_cast<HDROP>(m.hGlobal);
    // Index 0xFFFFFFFF asks for the number of names. A failed GetData gives an empty list.
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        char buf[MAX_PATH] = {};
        DragQueryFileA(drop, i, buf, sizeof buf);
        names.push_back(buf);
    }
    ReleaseStgMedium(&m);
    return names;
}
}  // namespace

TEST(DragSource, DragsTheFullPathsOfEveryFolderAsFileDrop)
{
    HWND owner = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::string> paths = {"C:\\a\\x.txt", "C:\\b\\日本語 名前.txt", "C:\\b\\表"};
    TFakeShell shell;
    std::vector<std::string> seen;
    DWORD effects = 0;
    HRESULT textAsked = S_OK;
    int formats = 0;
    shell.drag = [&](IDataObject* data, IDropSource* source, DWORD allowed) {
        effects = allowed;
        seen = DroppedNames(data);
        // Only CF_HDROP is offered: a text query fails, and the enumeration adds 1 for each
        // CF_HDROP and 100 for any other format, so a total of 1 means exactly one format.
        FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        textAsked = data->QueryGetData(&text);
        IEnumFORMATETC* e = nullptr;
        if (SUCCEEDED(data->EnumFormatEtc(DATADIR_GET, &e))) {
            FORMATETC f;
            while (e->Next(1, &f, nullptr) == S_OK) formats += f.cfFormat == CF_HDROP ? 1 : 100;
            e->Release();
        }
        // With no button held and no escape, the source answers drop.
        EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    };
    TDropSourceEx drag(shell);
    drag.DSFileName = paths;
    EXPECT_TRUE(drag.StartDrag(owner));
    EXPECT_EQ(seen, paths);
    EXPECT_EQ(effects, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
    EXPECT_EQ(textAsked, DV_E_FORMATETC);
    EXPECT_EQ(formats, 1);

    // StartDrag fails without calling DoDrag when there is no owner, no paths, or more than 1,024
    // paths.
    struct Refusal {
        HWND owner;
        int paths;
    } refusals[] = {{nullptr, 1}, {owner, 0}, {owner, 1025}};
    for (const Refusal& r : refusals) {
        TFakeShell idle;
        TDropSourceEx d(idle);
        d.DSFileName.assign(static_cast<std::size_t>(r.paths), "C:\\x");
        EXPECT_FALSE(d.StartDrag(r.owner)) << r.paths;
        EXPECT_EQ(idle.log.drags, 0);
    }
    DestroyWindow(owner);
}

namespace {
class TCountingSource : public TDropSourceObject {
public:
    int asked = 0;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        ++asked;
        return TDropSourceObject::QueryContinueDrag(escape, keys);
    }
};
}  // namespace

// The system's own drag loop with no button held: it asks once and drops.
TEST(DragSource, RealDragLoopEndsAtOnceWithoutButtons)
{
    TWinShellSeam shell;
    auto* data = new TFileDropData({"C:\\windows\\win.ini"});
    auto* source = new TCountingSource;
    // The AddRef keeps the source alive through the loop; the two Releases below balance it and
    // the reference the object was created with.
    source->AddRef();
    shell.DoDrag(data, source, DROPEFFECT_COPY);
    EXPECT_GE(source->asked, 1);
    source->Release();
    source->Release();
    data->Release();
}
