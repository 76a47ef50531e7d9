#pragma once
// Registers the popups of the coin bank (bank), the attendance (attendance) and the records
// (selectRankAchieve) with the popup catalogue.
void RegisterBankAttendancePopups();
