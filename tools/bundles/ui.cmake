# The screen templates: one ".prefab" per screen class, named after it, plus the manager's own
# tree (UIMgrRoot). Stored as they are: templates are plain engine JSON.
file(GLOB _ui_templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/ui/*.prefab)
puzzles_pack_bundle(UI RAW FILES ${_ui_templates})
