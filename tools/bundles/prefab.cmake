# The item templates the boards are built from (ResGameMgr's "Prefab" bundle): one ".prefab" per
# item, named as the game asks for it. Stored as they are: templates are plain engine JSON.
file(GLOB _item_templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/prefabs/*.prefab)
puzzles_pack_bundle(Prefab RAW FILES ${_item_templates})
# The fruit-merge balls, "Ball_1" … "Ball_14", asked for under "Prefab" + "/Balls".
file(GLOB _ball_templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/prefabs/Balls/*.prefab)
puzzles_pack_bundle(Prefab/Balls RAW FILES ${_ball_templates})
