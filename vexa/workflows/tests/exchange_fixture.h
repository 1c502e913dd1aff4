// exchange_fixture.h — the exchange-file tests' project and helpers: a small site of three pages
// scanned into a project with the destination language "english", the ids of its files and parts,
// exports and imports run through the drivers, and files read and written byte for byte.
#ifndef VEXA_WORKFLOWS_TESTS_EXCHANGE_FIXTURE_H
#define VEXA_WORKFLOWS_TESTS_EXCHANGE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "app/project_client.h"
#include "base/pstring.h"
#include "support/workflow_fixture.h"
#include "workflows/exchange_drivers.h"
#include "workflows/exchange_export.h"

class ExchangeTest : public WorkflowTest {
 protected:
  /// Pages of the site "x", in project order:
  ///   0 a.html: "Willkommen" (title), "Sitorama Reisen" (heading), "Erster Absatz mit Text.", "Kontakt"
  ///   1 b.html: "kontakt", "Zweite Seite"
  ///   2 c.html: no text part
  void MakeSite() {
    WriteFile("x/a.html",
              "<html><head><title>Willkommen</title></head><body>\n<h1>Sitorama Reisen</h1>\n"
              "<p>Erster Absatz mit Text.</p>\n<p>Kontakt</p>\n</body></html>\n");
    WriteFile("x/b.html", "<html><body>\n<p>kontakt</p>\n<p>Zweite Seite</p>\n</body></html>\n");
    WriteFile("x/c.html", "<html><body>\n</body></html>\n");
    ASSERT_EQ(ScanFolder("x"), 3);
    AddLanguages({"english"});
  }

  /// The id of file f (project order).
  std::string FileId(int32_t f) {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kRead);
    char id[64] = {};
    if (!list.IsOpen() || !list.BeginAt(f) || !list.ReadID(id, sizeof id)) return "<none>";
    return id;
  }
  /// The id of part p of file f.
  std::string PartId(int32_t f, int32_t p) {
    T_Texter texter;
    char id[64] = {};
    if (!OpenFile(texter, f) || !texter.BeginAt(p) || !texter.ReadID(id, sizeof id)) return "<none>";
    return id;
  }
  /// The plain text of a part in a language as the texter reads it ("" the original language).
  std::string Plain(int32_t f, int32_t p, const char* language) {
    T_Texter texter;
    if (!OpenFile(texter, f) || !texter.BeginAt(p)) return "<no part>";
    texter.SetLanguage(language);
    std::string buffer(1 << 20, '\0');
    if (!texter.ReadString(buffer.data(), int32_t(buffer.size()))) return "<unreadable>";
    return buffer.c_str();
  }

  /// Stores a plain text and a state as the import does (line feeds become breaks).
  bool WritePlain(int32_t f, int32_t p, const char* language, const std::string& text, int32_t state) {
    T_Texter texter;
    if (!OpenFile(texter, f, T_Texter::kModify) || !texter.BeginAt(p)) return false;
    texter.SetLanguage(language);
    return texter.WriteString(text.c_str()) && texter.SetCondition(state);
  }
  /// Whether a protocol line of the channel "main" reads "[level]text".
  static bool Has(const std::string& level, const std::string& text) {
    for (const std::string& line : Lines("main")) {
      if (line == "[" + level + "]" + text) return true;
    }
    return false;
  }

  /// Exports into the file `name` of the test's folder through ExportFiles; the file's bytes, or
  /// "<failed>" when the export answered false.
  std::string Export(const char* key, const char* language, const char* options = "", const char* parameter = "",
                     const std::string& name = "out.txt") {
    PString result;
    const bool ok = ExportFiles(result, nullptr, key, options, SystemPath(name).c_str(), language, parameter);
    lastResult_ = result.text() != nullptr ? result.text() : "";
    return ok ? ReadBytes(name) : "<failed>";
  }

  /// Writes the bytes as the file `name` and imports it through ImportFiles (speculation off).
  bool Import(const std::string& bytes, const char* language, const char* category = "ascii",
              const std::string& name = "in.txt", const char* options = "spec_off ") {
    WriteFile(name, bytes);
    PString result;
    const bool ok = ImportFiles(result, nullptr, category, options, SystemPath(name).c_str(), language);
    lastResult_ = result.text() != nullptr ? result.text() : "";
    return ok;
  }

  std::string lastResult_;
};

/// A command line of mode 0 with its line end.
inline std::string Cmd(const std::string& text) { return Exchange_MarkedLine(text.data(), text.size(), '$') + "\r\n"; }
/// A comment line of mode 0 with its line end.
inline std::string Comment(const std::string& text) {
  return Exchange_MarkedLine(text.data(), text.size(), '#') + "\r\n";
}
/// A coded command line with its line end.
inline std::string Coded(const std::string& text) {
  return Exchange_CodedLine(Exchange_EncodeCommand(text.data(), text.size())) + "\r\n";
}

#endif  // VEXA_WORKFLOWS_TESTS_EXCHANGE_FIXTURE_H
