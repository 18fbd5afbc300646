/*
 * Runs a Python script in a child process and turns what it prints into a JSON object, so tests
 * can compare workbooks with what openpyxl reads. Failures of a run are reported to the current
 * test, and the caller still gets a value back.
 */
#include "yardim/openpyxl.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "yardim/yardim.h"

namespace yardim {

namespace {
const QString PYTHON = QStringLiteral("/usr/bin/python3");

// Prints one object in which each sheet's title is a key beside "sayfalar" and "aktif". Widths are
// spread over column ranges: a range from 2 to 4 gives B, C and D the same width.
const char* DOK = R"PY(
import datetime, json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sayfalar": wb.sheetnames, "aktif": wb.index(wb.active)}
def renk(c):
    try:
        return c.rgb if c is not None and isinstance(c.rgb, str) else None
    except Exception:
        return None
for ws in wb.worksheets:
    h = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                v = v.isoformat()
            h[c.coordinate] = {"v": v, "tur": c.data_type, "py": type(c.value).__name__,
                "bicim": c.number_format, "kalin": bool(c.font.b), "renk": renk(c.font.color),
                "dolgu": renk(c.fill.fgColor) if c.fill.patternType else None,
                "desen": c.fill.patternType, "dikey": c.alignment.vertical,
                "yatay": c.alignment.horizontal}
    gen = {}
    for k, d in ws.column_dimensions.items():
        if d.customWidth:
            for i in range(d.min, d.max + 1):
                gen[openpyxl.utils.get_column_letter(i)] = d.width
    out[ws.title] = {"hucreler": h, "dondur": ws.freeze_panes, "genislik": gen,
        "en_cok_satir": ws.max_row, "en_cok_sutun": ws.max_column,
        "suzgec": ws.auto_filter.ref, "birlesik": len(ws.merged_cells.ranges)}
print(json.dumps(out, ensure_ascii=False, default=str))
)PY";
}  // namespace

bool openpyxl_var() {
    // Python is tried once per process, but arac_var() runs at every call, so each test that asks
    // gets its own outcome.
    static const bool var = [] {
        if (!QFile::exists(PYTHON)) return false;
        QProcess p;
        p.start(PYTHON, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }();
    return arac_var(var, "python3-openpyxl");
}

QString python(const QString& betik, const QStringList& argumanlar) {
    QProcess p;
    // After -c, the first of `argumanlar` is sys.argv[1] in the script.
    p.start(PYTHON, QStringList{QStringLiteral("-c"), betik} + argumanlar);
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "python3 bitmedi";
        // The child is killed and waited for, so that QProcess is not destroyed while it still
        // runs.
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "python3 hata verdi:\n" << p.readAllStandardError().toStdString();
    // A failed script's output is returned as well, whatever it printed before the error.
    return QString::fromUtf8(p.readAllStandardOutput());
}

QJsonObject kitap_dok(const QString& yol) {
    const QString cikti = python(QString::fromUtf8(DOK), {yol});
    QJsonParseError h{};
    const QJsonDocument d = QJsonDocument::fromJson(cikti.toUtf8(), &h);
    if (h.error != QJsonParseError::NoError)
        ADD_FAILURE() << "openpyxl çıktısı okunamadı: " << cikti.toStdString();
    // Unreadable output gives an empty object, so lookups in it find nothing.
    return d.object();
}

}  // namespace yardim
