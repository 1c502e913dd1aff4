// level_host.h — what a language level and its accessor need of the store that keeps the level.
//
// A level is made from, and bound to, members of its page that the store owns: the "database" dir
// in which the level's own members live, the database kind, the html level whose records the
// level's cells refer to, and the logic rows that a new level copies. An accessor numbers the
// inline markup of whole-row text parts from the original language's level, which it finds (and
// loads when needed) through the same store. This view is all a level knows of its store, so the
// dependency runs one way: the multilevel store knows its levels, a level knows only this host.
#ifndef PLUGINS_MARKUPSTORE_STORE_PARTS_LEVEL_HOST_H
#define PLUGINS_MARKUPSTORE_STORE_PARTS_LEVEL_HOST_H

#include <cstdint>

#include "moruna.h"

namespace parser_sym_ns {
class T_HtmlLevel;
class T_SymMatrix;
}  // namespace parser_sym_ns

namespace multilevel_sym_ns {

class T_LanguageLevel;

class T_LevelHost {
 public:
  /// The database kind 0..9.
  virtual int32_t Kind() const = 0;
  /// The store's own iterator on the "database" node.
  virtual MorunaIterator* Database() const = 0;
  /// The page's html level, to which every level matrix is bound.
  virtual parser_sym_ns::T_HtmlLevel& HtmlLevel() = 0;
  /// The page's logic rows, of which a new level matrix is a copy.
  virtual parser_sym_ns::T_SymMatrix& LogicMatrix() = 0;
  /// Opens the stored level of `index` and keeps it, unless it is loaded already.
  virtual void PrepareLanguage(int32_t index) = 0;
  /// The loaded level of `index`; null when none.
  virtual T_LanguageLevel* FindLevel(int32_t index) = 0;
  /// The level that was loaded first; null when none is loaded.
  virtual T_LanguageLevel* FirstLevel() = 0;

 protected:
  ~T_LevelHost() = default;
};

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PARTS_LEVEL_HOST_H
