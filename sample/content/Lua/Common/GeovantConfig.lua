-- The sample game's configuration of the geolocation compliance facility, handed to
-- Geovant.GeovantManager.Init. A text left nil is taken from the deployment setting of its name
-- ("geovant_app_data_domain" for AppDataDomain), so that a build's endpoints live in its deploy.json.
return {
    OrgId = "sample-org",
    ProfilingDomain = "profiling.sample.invalid",
    Html5Endpoint = nil,
    ConsentDomain = nil,
    ToolkitJsUrl = nil,
    AppId = "reelshell-sample",
    AppDataDomain = nil,
    -- The player the sample asks an identity token for.
    UserId = "sample-player-1",
}
