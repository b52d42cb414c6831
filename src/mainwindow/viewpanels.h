#pragma once
// What a pane's panel shows besides its list: the text view and the
// picture view, laid over the list one at a time, with the picture
// plug-ins searched on the first picture and the clipboard's pictures.
// The main window owns one for both panels.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "imageplugins/spis.h"
#include "interpreter/vtlhost.h"
#include "pictureview/pictureview.h"
#include "textview/sonedit.h"
#include "textview/soneditviews.h"

// The plug-in settings of the [GRAPHIC] section.
struct TViewPanelSettings {
    std::string useSPI, usePackSPI;  // comma-separated masks
    bool alwaysLoaded = true;        // plug-ins stay loaded between runs
};

// A view that tells its owner when it gets the focus.
template <class TView>
class TFocusNotice : public TView {
public:
    std::function<void()> onFocus;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT r = TView::WndProc(message, wParam, lParam);
        if (message == WM_SETFOCUS && onFocus) onFocus();
        return r;
    }
};

class TViewPanels : public TVtlGraphics {
public:
    // Panel and list of window 1 and 2; the views are created hidden in
    // each panel. focusedPane tells which window has the focus; decoders
    // is the program's one registry of import plug-ins; owner is the window
    // that holds the clipboard.
    TViewPanels(TWindow& panel1, TWindow& list1, TWindow& panel2, TWindow& list2, TSPIs& decoders, HWND owner,
                TViewPanelSettings settings, std::function<int()> focusedPane);
    ~TViewPanels() override;
    TViewPanels(const TViewPanels&) = delete;
    TViewPanels& operator=(const TViewPanels&) = delete;

    // A view of window n got the focus.
    std::function<void(int window)> onFocus;

    TVtlTextViews& TextViews() { return *texts_; }
    TSonEdit& TextView(int window) { return Side(window).text; }
    TPictureView& PictureView(int window) { return Side(window).picture; }

    // 0 the list, 1 the picture, 3 the text view.
    int PanelMode(int window);
    // The focus to the view the panel shows instead of its list; false
    // when it shows its list.
    bool FocusView(int window);
    // Whether the view shown instead of window n's list holds the point
    // (client coordinates of the main window, owner_).
    bool ViewContains(int window, POINT point);
    // At the end of a run, unless the settings keep them: the plug-ins are
    // freed and searched again for the next picture.
    void ReleasePlugins();

    // TVtlGraphics
    int LoadGraphic(int window, const std::string& path) override;
    int LoadPackGraphic(int window, const std::string& archive, const std::string& member) override;
    int ListPackGraphics(const std::string& archive, std::string& names) override;
    void CloseGraphic(int window) override;
    std::string PluginMasks(bool pack) override { return pack ? settings_.usePackSPI : settings_.useSPI; }
    bool SetPluginMasks(bool pack, const std::string& masks) override;
    int PictureMode(int window) override { return Side(window).picture.Mode(); }
    bool SetPictureMode(int window, int mode) override { return Side(window).picture.SetMode(mode); }
    void ScrollPicture(int window, TScroll direction, bool page) override;
    int PictureFromClipboard(int window) override;
    int PictureToClipboard(int window) override;

private:
    struct TSide {
        TWindow* panel = nullptr;
        TWindow* list = nullptr;
        TFocusNotice<TSonEdit> text;
        TFocusNotice<TPictureView> picture;
    };
    TSide sides_[2];
    std::unique_ptr<TSonEditViews> texts_;
    TSPIs& decoders_;
    TAmSPIs archives_;
    HWND owner_;
    TViewPanelSettings settings_;
    std::function<int()> focusedPane_;
    bool decodersReady_ = false, archivesReady_ = false;

    TSide& Side(int window) { return sides_[window == 2 ? 1 : 0]; }
    // Shows view over window n's list (the other view hidden).
    void ShowView(int window, TWindow& view);
    void ShowList(int window);
    void ShowPicture(int window, TNkDIB picture, long xResolution, long yResolution);
    void ShowLoaded(int window, TLoadedPicture picture, const std::string& fileName);
    void PrepareDecoders();
    void PrepareArchives();
};
