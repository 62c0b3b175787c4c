"""Answers of the cloud that most API-call cases need besides their own."""


def route_project_lookup(standin, project_id, host=None):
    """The identity service's project list: every region name asked for
    (GET /v3/projects?name=<region>) has the project `project_id`. AK/SK
    calls look the project up when the API has no project_id in its path."""
    def answer(request):
        name = (request.query_dict().get("name") or [""])[0]
        return {"projects": [{"id": project_id, "name": name}] if name else []}
    return standin.route("GET", "/v3/projects", answer, host=host)
