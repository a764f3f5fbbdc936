#pragma once
// Points the game's preference clock at the game clock, so the daily keys ("AdCoinCount" +
// "yyyyMMdd" …) follow the network date once it is known. Called once at start-up.
namespace Game {

/// GamePrefs::SetNowTime with Common::TimeMgr's NowTime (creating the TimeMgr). Calling it again
/// changes nothing.
void InstallGameClock();

}  // namespace Game
