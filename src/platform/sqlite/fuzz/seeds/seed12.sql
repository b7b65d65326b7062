EXEC sp_set_session_context 'usuario_logueado', N'ANA'
SELECT SESSION_CONTEXT(N'usuario_logueado')