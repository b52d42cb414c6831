// The pictures of the panes: shown from files, from archives through the
// archive plug-ins, and from the clipboard; their picture mode, scrolling,
// and the masks by which the picture plug-ins are searched.
#include "interpreter/egrammer.h"
#include "interpreter/initdatas.h"
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

using TScroll = TVtlGraphics::TScroll;

// Until the main window provides its pictures, these builtins are
// undefined.
TVtlGraphics& Graphics(TKeySrc& vtl, std::int32_t id)
{
    return RequiredService(vtl.Host().Graphics(), id);
}

bool GoodWindow(std::int64_t window) { return window == 1 || window == 2; }

// N S: #_RESULT 0 or the failure's code, -1 for a bad window.
void LoadGraphic(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("LoadGraphic"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::string path = vtl.ReadStr(rec);
    rec.Result = GoodWindow(w) ? g.LoadGraphic(static_cast<int>(w), path) : -1;
}

// N S S: the member (second string) of the archive (first string).
void LoadPackGraphic(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("LoadPackGraphic"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::string archive = vtl.ReadStr(rec);
    const std::string member = vtl.ReadStr(rec);
    rec.Result = GoodWindow(w) ? g.LoadPackGraphic(static_cast<int>(w), archive, member) : -1;
}

// T S: T gets the member names only on success.
void ListPackGraphics(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("ListPackGraphics"));
    TVarRef target = vtl.ReadStrRef(rec);
    const std::string archive = vtl.ReadStr(rec);
    std::string names;
    rec.Result = g.ListPackGraphics(archive, names);
    if (rec.Result == 0) vtl.WriteStrVar(target, std::move(names), rec);
}

void CloseGraphic(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("CloseGraphic"));
    const std::int64_t w = vtl.ReadNum(rec);
    if (!GoodWindow(w)) {
        rec.Result = -1;
        return;
    }
    g.CloseGraphic(static_cast<int>(w));
    rec.Result = 0;
}

void GetMasks(TKeySrc& vtl, TInitDatas& rec, std::int32_t id, bool pack)
{
    TVtlGraphics& g = Graphics(vtl, id);
    TVarRef target = vtl.ReadStrRef(rec);
    vtl.WriteStrVar(target, g.PluginMasks(pack), rec);
}

void SetMasks(TKeySrc& vtl, TInitDatas& rec, std::int32_t id, bool pack)
{
    TVtlGraphics& g = Graphics(vtl, id);
    g.SetPluginMasks(pack, vtl.ReadStr(rec));
}

void GetSPI(TKeySrc& vtl, TInitDatas& rec) { GetMasks(vtl, rec, ProcId("GetSPI"), false); }
void SetSPI(TKeySrc& vtl, TInitDatas& rec) { SetMasks(vtl, rec, ProcId("SetSPI"), false); }
void GetPackSPI(TKeySrc& vtl, TInitDatas& rec) { GetMasks(vtl, rec, ProcId("GetPackSPI"), true); }
void SetPackSPI(TKeySrc& vtl, TInitDatas& rec) { SetMasks(vtl, rec, ProcId("SetPackSPI"), true); }

// V N: #_RESULT 0, or 1 with V unchanged for a bad window.
void GetAdjustGrphSize(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("GetAdjustGrphSize"));
    TVarRef target = vtl.ReadNumRef(rec);
    const std::int64_t w = vtl.ReadNum(rec);
    if (!GoodWindow(w)) {
        rec.Result = 1;
        return;
    }
    vtl.WriteNumVar(target, rec, g.PictureMode(static_cast<int>(w)));
    rec.Result = 0;
}

// N N: #_RESULT 0, or 1 for a bad window or a mode outside 0..4.
void SetAdjustGrphSize(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("SetAdjustGrphSize"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::int64_t mode = vtl.ReadNum(rec);
    const bool ok = GoodWindow(w) && mode >= 0 && mode <= 4 &&
                    g.SetPictureMode(static_cast<int>(w), static_cast<int>(mode));
    rec.Result = ok ? 0 : 1;
}

// N N: the second number 0 scrolls by a line, any other by a page.
void Scroll(TKeySrc& vtl, TInitDatas& rec, std::int32_t id, TScroll direction)
{
    TVtlGraphics& g = Graphics(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    const bool page = vtl.ReadNum(rec) != 0;
    if (GoodWindow(w)) g.ScrollPicture(static_cast<int>(w), direction, page);
}

void GrphUp(TKeySrc& vtl, TInitDatas& rec) { Scroll(vtl, rec, ProcId("GrphUp"), TScroll::Up); }
void GrphDown(TKeySrc& vtl, TInitDatas& rec) { Scroll(vtl, rec, ProcId("GrphDown"), TScroll::Down); }
void GrphLeft(TKeySrc& vtl, TInitDatas& rec) { Scroll(vtl, rec, ProcId("GrphLeft"), TScroll::Left); }
void GrphRight(TKeySrc& vtl, TInitDatas& rec) { Scroll(vtl, rec, ProcId("GrphRight"), TScroll::Right); }

// N: #_RESULT 0, -1 without a picture there, -10 when the clipboard cannot
// be opened, 1 for a bad window.
void GetClipBMP(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("GetClipBMP"));
    const std::int64_t w = vtl.ReadNum(rec);
    rec.Result = GoodWindow(w) ? g.PictureFromClipboard(static_cast<int>(w)) : 1;
}

void SetClipBMP(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlGraphics& g = Graphics(vtl, ProcId("SetClipBMP"));
    const std::int64_t w = vtl.ReadNum(rec);
    rec.Result = GoodWindow(w) ? g.PictureToClipboard(static_cast<int>(w)) : 1;
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("LoadGraphic"), LoadGraphic);
    t.SetProcedure(ProcId("LoadPackGraphic"), LoadPackGraphic);
    t.SetProcedure(ProcId("ListPackGraphics"), ListPackGraphics);
    t.SetProcedure(ProcId("CloseGraphic"), CloseGraphic);
    t.SetProcedure(ProcId("GetSPI"), GetSPI);
    t.SetProcedure(ProcId("SetSPI"), SetSPI);
    t.SetProcedure(ProcId("GetPackSPI"), GetPackSPI);
    t.SetProcedure(ProcId("SetPackSPI"), SetPackSPI);
    t.SetProcedure(ProcId("GetAdjustGrphSize"), GetAdjustGrphSize);
    t.SetProcedure(ProcId("SetAdjustGrphSize"), SetAdjustGrphSize);
    t.SetProcedure(ProcId("GrphUp"), GrphUp);
    t.SetProcedure(ProcId("GrphDown"), GrphDown);
    t.SetProcedure(ProcId("GrphLeft"), GrphLeft);
    t.SetProcedure(ProcId("GrphRight"), GrphRight);
    t.SetProcedure(ProcId("GetClipBMP"), GetClipBMP);
    t.SetProcedure(ProcId("SetClipBMP"), SetClipBMP);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
