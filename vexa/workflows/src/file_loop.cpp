// file_loop.cpp — the progress of jobs that handle the project's files one by one.
#include "workflows/file_loop.h"

#include <algorithm>
#include <cstring>

#include "app/project_client.h"
#include "workflows/write_job.h"

T_FileLoop::T_FileLoop(T_Application* app, T_View* ownerView, T_ProjectFiles* files, const char* title,
                       const char* label)
    : T_Progress(app, ownerView, title, false), files_(files) {
  // Without an open file list the total is 0.
  total_ = files_ != nullptr && files_->IsOpen() ? files_->NumOf() : 0;
  const char* text = label != nullptr ? label : "Bearbeite";
  // Longer labels are cut to kLabelChars bytes, which leaves the terminator to be set at index n.
  const size_t n = std::min(std::strlen(text), size_t(kLabelChars));
  std::memcpy(label_, text, n);
  label_[n] = '\0';
}

// The number is also kept in count_, because ShowProgress prints it later.
void T_FileLoop::SetCount(int32_t n) {
  count_ = n;
  UpdateCount(n, total_);
}

void T_FileLoop::ShowProgress(const char* path) {
  char current[1024] = "";
  if (path == nullptr) {
    // With no path given, the name comes from the file list's current entry; if that can't be
    // read, the line stays empty.
    if (files_ == nullptr || !files_->IsOpen() || !files_->ReadString(current, int32_t(sizeof current))) current[0] = '\0';
    path = current;
  }
  SetText("%s\n%#s\n%d von %d fertig", label_, path, count_, total_);
}

T_WriteFileLoop::T_WriteFileLoop(T_Application* app, T_View* ownerView, T_WriteJob* job, const char* title,
                                 const char* label)
    : T_FileLoop(app, ownerView, &job->files(), title, label), job_(job) {}

// The count is set first, since ShowProgress puts count_ into its text. A null path falls back to
// the list's current entry there.
void T_WriteFileLoop::Step(const char* path) {
  SetCount(job_->FileIndex());
  ShowProgress(path);
}
