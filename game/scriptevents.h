#pragma once
// Names of the events the engine raises in the scripts. "%s" is the current scene's name;
// build them with CScriptSystem::MakeEventName.

#define SCRIPT_EVENT_START_GAME "StartGame"
#define SCRIPT_EVENT_HELP_CLICK "onHelpClick"
#define SCRIPT_EVENT_MINI_GAME_WIN "onMiniGameWin"

#define SCRIPT_EVENT_START "%s_Start"
#define SCRIPT_EVENT_SCENE_CLICK "%s_OnSceneClick"
#define SCRIPT_EVENT_ACTIVE_OBJECT_CLICK "%s_OnActiveObjectClick"
#define SCRIPT_EVENT_ANIMATION_START "%s_OnAnimationStart"
#define SCRIPT_EVENT_ANIMATION_END "%s_OnAnimationEnd"
#define SCRIPT_EVENT_ANIMATION_TAG "%s_OnAnimationTag"
#define SCRIPT_EVENT_OBJECT_FIND "%s_OnObjectFind"
#define SCRIPT_EVENT_TARGETS_CLICK "%s_OnTargetsClick"
#define SCRIPT_EVENT_STOP_DIALOG "%s_OnStopDialog"
#define SCRIPT_EVENT_NEXT_STEP "%s_NextStep"
#define SCRIPT_EVENT_SKIP_ALL "%s_SkipAll"
#define SCRIPT_EVENT_MINI_GAME_FINISH "%s_OnMiniGameFinish"
