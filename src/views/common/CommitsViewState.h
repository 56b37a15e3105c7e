#pragma once

// A view that holds something for its tab outside the view model (an editor's
// unsaved text, say) writes it into the view model here. The workspace scene
// calls it before it hands its views another tab's view model.
class CommitsViewState {
public:
    virtual ~CommitsViewState() = default;
    virtual void commitViewState() = 0;
};
