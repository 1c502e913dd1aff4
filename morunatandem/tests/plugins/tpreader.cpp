// tpreader.cpp — test plug-in tpreaderexp.so: a reader serving "object.reader.html" and
// "object.reader.php", with a base block per type and a data-type group per type.
//
// The blocks' own operation tells which block a host got (1 html, 2 php). The file carries the
// groups' icons 300 and 301.
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tpreader 1.0 (14.12.2026)";

int32_t HtmlBlock() { return 1; }
int32_t PhpBlock() { return 2; }

const TestPluginBlock kHtmlBase = TESTPLUGIN_BLOCK(&HtmlBlock);
const TestPluginBlock kPhpBase = TESTPLUGIN_BLOCK(&PhpBlock);
const TestPluginType kTypes[] = {{"object.reader.html", &kHtmlBase}, {"object.reader.php", &kPhpBase}};
const AutoConfigEntry kTable[] = {
    {2, "object", "reader.html", "reader", nullptr, nullptr},
    {2, "object", "reader.php", "reader", nullptr, nullptr},
    {5, "HyperText Markup Language", nullptr, "html", nullptr, nullptr},
    {5, nullptr, "object", "html", "method/read", "object.reader.html"},
    {5, nullptr, nullptr, "html", "suffix", "html"},
    {5, nullptr, nullptr, "html", "suffix", "htm"},
    {5, nullptr, nullptr, "html", "suffix", "shtml"},
    {5, nullptr, "win.id", "html", "resource/icon", "300"},
    {5, nullptr, "object", "html", "resource/icon", "object.reader.html"},
    {5, "PHP Hypertext Preprocessor", nullptr, "php", nullptr, nullptr},
    {5, nullptr, "object", "php", "method/read", "object.reader.php"},
    {5, nullptr, nullptr, "php", "suffix", "php"},
    {5, nullptr, nullptr, "php", "suffix", "php3"},
    {5, nullptr, "win.id", "php", "resource/icon", "0x12D"},
    {5, nullptr, "object", "php", "resource/icon", "object.reader.php"},
};
const TestPluginSpec kSpec = {kTypes, 2, kTable, static_cast<int32_t>(sizeof kTable / sizeof kTable[0]), nullptr,
                              nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
