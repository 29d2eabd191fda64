#include "document.h"

#include "complexity_series.h"
#include "correction.h"
#include "quality.h"
#include "signature.h"
#include "validation.h"

namespace dw {

using ojson = nlohmann::ordered_json;

// Cuts at the first space, then after the last slash: "owner/tool (fork)" gives "tool". When
// nothing is left, as for "tool/", the whole input is returned.
std::string short_name(const std::string& repo) {
  std::string word = repo.substr(0, repo.find(' '));
  size_t slash = word.rfind('/');
  std::string tail = slash == std::string::npos ? word : word.substr(slash + 1);
  return tail.empty() ? repo : tail;
}

namespace {

ojson areas_json(const std::vector<Area>& areas) {
  ojson out = ojson::array();
  for (const Area& a : areas)
    out.push_back(ojson{{"name", a.name}, {"label", a.name}, {"color", a.color}, {"r", a.r},
                        {"jitter", a.jitter}, {"heads", a.heads}, {"L", a.L}});
  return out;
}

ojson commit_json(const Commit& c, const CommitFigures& f, const std::vector<UnitChange>& changes) {
  ojson list = ojson::array();
  for (const UnitChange& ch : changes) list.push_back(ojson::array({ch.unit, ch.add, ch.del, ch.lines}));
  ojson o;
  o["h"] = c.short_hash;
  o["t"] = f.t;
  o["s"] = c.subject;
  o["kind"] = f.kind;
  o["files"] = f.files;
  o["add"] = f.add;
  o["del"] = f.del;
  o["cos"] = f.cos;
  o["hunks"] = f.hunks;
  o["young"] = f.young;
  o["tc"] = f.tc;
  o["msg"] = f.msg;
  // A missing gap is written as null, so the key is present for every commit.
  o["gap"] = f.gap ? ojson(*f.gap) : ojson(nullptr);
  o["changes"] = std::move(list);
  return o;
}

// JSON text as a dump of the whole document writes it: invalid UTF-8 in names and messages is replaced.
std::string text_of(const ojson& part) { return part.dump(-1, ' ', false, ojson::error_handler_t::replace); }

}  // namespace

DocumentStart start_document(const MeasuredWindow& w) {
  ojson units = ojson::array();
  for (const Unit& u : w.table.units) units.push_back(ojson{{"id", u.id}, {"area", u.area}});
  DocumentStart d;
  d.head = "{\"repo\":" + text_of(w.repo) + ",\"units\":" + text_of(units) + ",\"areas\":" + text_of(areas_json(w.areas)) +
           ",\"commits\":[";
  // Commit by commit: a long history's commits as one JSON tree would take several times their text.
  for (size_t c = 0; c < w.commits.size(); ++c)
    (d.head += c ? "," : "") += text_of(commit_json(w.commits[c], w.figures[c], w.table.commit_changes[c]));
  d.head += "],\"signature\":" + text_of(signature(w.commits, w.figures, w.table));
  d.validation = text_of(validation(w.repo, w.commits, w.figures, w.table, w.tally));
  d.correction = text_of(correction(short_name(w.repo), w.tally));
  return d;
}

// The keys in their fixed order; the engine's version last, as it was added after the others.
std::string document_text(const MeasuredWindow& w, const DocumentStart& start) {
  return start.head + ",\"complexity\":" + text_of(complexity_changes(w.table, w.code)) +
         ",\"complexity_as_changes\":true,\"validation\":" + start.validation +
         ",\"quality\":" + text_of(quality(short_name(w.repo), w.code)) + ",\"correction\":" + start.correction +
         ",\"engine_version\":" + text_of(DW_ENGINE_VERSION) + "}";
}

}  // namespace dw
