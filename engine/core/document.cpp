#include "document.h"

#include "complexity_series.h"
#include "correction.h"
#include "quality.h"
#include "signature.h"
#include "validation.h"

namespace dw {

using ojson = nlohmann::ordered_json;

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
  o["gap"] = f.gap ? ojson(*f.gap) : ojson(nullptr);
  o["changes"] = std::move(list);
  return o;
}

}  // namespace

DocumentStart start_document(const MeasuredWindow& w) {
  DocumentStart d;
  d.units = ojson::array();
  for (const Unit& u : w.table.units) d.units.push_back(ojson{{"id", u.id}, {"area", u.area}});
  d.areas = areas_json(w.areas);
  d.commits = ojson::array();
  for (size_t c = 0; c < w.commits.size(); ++c)
    d.commits.push_back(commit_json(w.commits[c], w.figures[c], w.table.commit_changes[c]));
  d.signature = signature(w.commits, w.figures, w.table);
  d.validation = validation(w.repo, w.commits, w.figures, w.table, w.tally);
  d.correction = correction(short_name(w.repo), w.tally);
  return d;
}

ojson build_document(const MeasuredWindow& w, DocumentStart start) {
  ojson doc;
  doc["repo"] = w.repo;
  doc["units"] = std::move(start.units);
  doc["areas"] = std::move(start.areas);
  doc["commits"] = std::move(start.commits);
  doc["signature"] = std::move(start.signature);
  doc["complexity"] = complexity_changes(w.table, w.code);
  doc["complexity_as_changes"] = true;
  doc["validation"] = std::move(start.validation);
  doc["quality"] = quality(short_name(w.repo), w.code);
  doc["correction"] = std::move(start.correction);
  return doc;
}

}  // namespace dw
